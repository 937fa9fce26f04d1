"""Where the edition's shared place list is, for the check of the committed copy."""
import os
import sys


def place_list(repo):
    """The path of shared/data/nh_places.tsv beside the repository (or named by
    TIDEWICK_SHARED); exits 77 (skipped) when it is not there."""
    candidates = [os.environ.get("TIDEWICK_SHARED", ""), os.path.join(repo, "..", "shared"),
                  "/work/shared"]
    for candidate in candidates:
        path = os.path.join(candidate, "data", "nh_places.tsv")
        if candidate and os.path.isfile(path):
            return path
    print("shared/data/nh_places.tsv not found; skipped")
    sys.exit(77)
