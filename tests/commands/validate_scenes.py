#!/usr/bin/env python3
"""Validates scene files against the scene-file schema, as an editor would.

usage: validate_scenes.py SCHEMA FILE...   prints one line per problem (file: path: message) and
exits 1 when there is any, 0 when every file is valid, 3 when the jsonschema module is missing."""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(3)

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft7Validator.check_schema(schema)
validator = jsonschema.Draft7Validator(schema)
bad = 0
for name in sys.argv[2:]:
    with open(name, encoding="utf-8") as f:
        doc = json.load(f)
    for error in validator.iter_errors(doc):
        bad += 1
        where = "/".join(str(p) for p in error.absolute_path)
        message = error.message if len(error.message) < 240 else error.message[:240] + " …"
        print(f"{name}: {where}: {message}")
sys.exit(1 if bad else 0)
