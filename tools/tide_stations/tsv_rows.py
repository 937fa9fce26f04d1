"""The data rows of the station tables' TSV files, shared by their generators: comments
skipped, the header checked, every row of the header's width, each refusal naming its line."""


class Refused(Exception):
    pass


def rows(path, header):
    """(where, fields) of every data row of a TSV file after its comments and header."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    header_seen = False
    for index, line in enumerate(lines, 1):
        where = "%s line %d" % (path, index)
        if line.startswith("#"):
            continue
        fields = line.split("\t")
        if not header_seen:
            if fields != header:
                raise Refused("%s: header is not %s" % (where, "\t".join(header)))
            header_seen = True
            continue
        if len(fields) != len(header):
            raise Refused("%s: %d columns, expected %d" % (where, len(fields), len(header)))
        yield where, fields
    if not header_seen:
        raise Refused("%s: no header line" % path)
