#!/usr/bin/python3
"""Validates the readable dumps of the reference projects, a dump made now by the program, and a
one-line hand-written document against the JSON Schema; a document with a bad value must fail it."""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

cli, source_dir = sys.argv[1], pathlib.Path(sys.argv[2])
schema = json.loads((source_dir / 'cli/r7b52k-project.schema.json').read_text(encoding='utf-8'))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
documents = {str(p): json.loads(p.read_text(encoding='utf-8')) for p in sorted((source_dir / 'tests/data').glob('*.json'))}
for kpx in sorted((source_dir / 'tests/data').glob('*.kpx')):
    documents['dump of ' + kpx.name] = json.loads(subprocess.run([cli, 'dump', str(kpx)], check=True,
                                                                 capture_output=True).stdout)
one_line = {'entries': [{'number': 1, 'tx': '41 42 43'}]}
documents['one line'] = one_line
failures = []
for name, document in documents.items():
    errors = sorted(validator.iter_errors(document), key=str)
    if errors:
        failures.append(f'{name}: {errors[0].message} at {list(errors[0].absolute_path)}')
# The one-line document builds, and the schema refuses what build refuses.
with tempfile.TemporaryDirectory() as work:
    path = pathlib.Path(work) / 'one.json'
    path.write_text(json.dumps(one_line), encoding='utf-8')
    subprocess.run([cli, 'build', str(path), '-o', str(pathlib.Path(work) / 'one.kpx')], check=True)
for bad in ({'entries': [{'number': 64}]}, {'entries': [{'number': 1, 'tx': '41 4G'}]},
            {'entries': [{'number': 1, 'colour': 'red'}]}, {'format_version': 3},
            {'device_settings': {'led_units': [{'loop_bits': [16]}, {}, {}, {}]}}):
    if validator.is_valid(bad):
        failures.append(f'schema accepts {bad}')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
print(f'{len(documents)} documents valid against the schema')
