#!/usr/bin/env python3
"""Compares the committed place list with the edition's shared list it was copied from, so that
an update of one without the other fails.
Usage: check_places_copy.py REPOSITORY SHARED-LIST"""
import filecmp
import os
import sys

repo = os.path.abspath(sys.argv[1])
shared = sys.argv[2]
committed = os.path.join(repo, "locations", "data", "nh_places.tsv")
if not os.path.isfile(shared):
    sys.exit("%s is not there: nothing to compare %s with" % (shared, committed))
if not filecmp.cmp(shared, committed, shallow=False):
    sys.exit("%s differs from %s: copy the edition's list again" % (committed, shared))
print("%s is the same as %s" % (committed, shared))
