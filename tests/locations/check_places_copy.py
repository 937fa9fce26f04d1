#!/usr/bin/env python3
"""Compares the committed place list with the edition's shared list it was copied from, so that
an update of one without the other fails. Exits 77 (skipped) when the shared data is not there,
as on a plain clone."""
import filecmp
import os
import sys

import shared_places

repo = os.path.abspath(sys.argv[1])
shared = shared_places.place_list(repo)
committed = os.path.join(repo, "locations", "data", "nh_places.tsv")
if not filecmp.cmp(shared, committed, shallow=False):
    sys.exit("%s differs from %s: copy the edition's list again" % (committed, shared))
print("%s is the same as %s" % (committed, shared))
