#!/usr/bin/env python3
"""Re-runs tools/generate_places.py on the committed place list into a temporary directory and
compares the result with the committed table, so that a hand edit or a changed list fails."""
import filecmp
import os
import subprocess
import sys
import tempfile

repo = os.path.abspath(sys.argv[1])
source = os.path.join(repo, "locations", "data", "nh_places.tsv")
committed = os.path.join(repo, "locations", "data", "nh_places_table.inc")
with tempfile.TemporaryDirectory() as temp:
    fresh = os.path.join(temp, "nh_places_table.inc")
    result = subprocess.run([sys.executable, os.path.join(repo, "tools", "generate_places.py"),
                             source, fresh])
    if result.returncode != 0:
        sys.exit("the generator refused " + source)
    if not filecmp.cmp(fresh, committed, shallow=False):
        sys.exit("%s differs from what tools/generate_places.py makes of %s" % (committed, source))
print("%s is up to date with %s" % (committed, source))
