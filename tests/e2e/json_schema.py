#!/usr/bin/python3
"""The JSON Schema of the readable project JSON against build: the dumps under tests/data (format
versions 3 and 2) and the dumps the program makes now are valid, and one set of probe documents
gets the same verdict from the schema and from `r7b52k-cli build`, except for the rules a JSON
Schema cannot express, which are listed here by name and must then give different verdicts."""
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
data = source_dir / 'tests/data'
documents = {str(p): json.loads(p.read_text(encoding='utf-8'))
             for p in sorted(data.glob('*.json')) + sorted(data.glob('v2/*.json'))}
for kpx in sorted(data.glob('*.kpx')):
    documents['dump of ' + kpx.name] = json.loads(subprocess.run([cli, 'dump', str(kpx)], check=True,
                                                                 capture_output=True).stdout)
failures = []
for name, document in documents.items():
    errors = sorted(validator.iter_errors(document), key=str)
    if errors:
        failures.append(f'{name}: {errors[0].message} at {list(errors[0].absolute_path)}')

# The rules that build checks and a JSON Schema cannot express.
NOT_EXPRESSIBLE = {
    'duplicate keys': 'a key given twice in one object (a JSON parser keeps one of them)',
    'duplicate entry numbers': 'one number in two items of entries and unused_records',
    'repeat counts': 'the byte count of a field written with repeat counts ("00*46")',
    'rows of other lengths': 'the byte count of a field written in rows other than 16 bytes a row',
    'other_bytes past the end': 'other_bytes whose bytes reach past byte 213 from their offset',
    'other_bytes byte 0': 'other_bytes that clear byte 0 (in use) of an entry',
    'unused record in use': 'unused_records bytes whose byte 0 is 01',
    'name in code page 950': 'a name with a character code page 950 lacks, or longer than 99 bytes in it',
    'tx over the second string': 'a TX that gives a cell of the second TX string of option 1 or 2 in cells',
}

reference = json.loads((data / 'reference.json').read_text(encoding='utf-8'))
edited = json.loads(json.dumps(reference))
edited['entries'][0]['links']['rx1'] = 7
edited['entries'][0]['tx'] = '50 57 52 4F 4E 0D'


def entry(**fields):
    return {'entries': [{'number': 1, **fields}]}


def device(**fields):
    return {'device_settings': fields}


def units(first):
    return device(led_units=[first, {}, {}, {}])


hex_bytes = lambda n, byte='41': ' '.join([byte] * n)
rows = lambda n, width=16, token='FF': [hex_bytes(min(width, n - i), token) for i in range(0, n, width)]
# name -> (document as JSON text or object, the rule that build alone checks, or None)
probes = {
    'one line': (entry(tx='41 42 43'), None),
    'dump with links.rx1 and tx of entry 1 edited': (edited, None),
    'version 2': ({'format': 'r7b52k-project', 'format_version': 2, **entry(tx='41')}, None),
    'other_bytes "01"': (entry(other_bytes={'01': '00'}), None),
    'other_bytes at 213': (entry(other_bytes={'213': '00'}), None),
    'lowercase hex': (entry(tx='0a ff', cells=rows(100, token='ff')), None),
    'cells with "--"': (entry(tx='41', cells='-- -- ' + hex_bytes(98, 'FF')), None),
    'a 45-byte TX': (entry(tx=hex_bytes(45)), None),
    'a 15-byte RX1': (entry(rx1=hex_bytes(15)), None),
    'send mode 26': (entry(send_mode=26), None),
    'send mode null': (entry(send_mode=None), None),
    'read value with option 4': (entry(option=4, read_value=16), None),
    'baud_index alone': ({'transfer_settings': {'baud_index': 12}}, None),
    'layout 6': (device(layout=6), None),
    'loops by number': (units({'loops': [6, 1]}), None),
    'loops null': (units({'loops': None}), None),
    'loop_mask raw': (units({'loop_mask': '0003'}), None),
    'loop_bits of version 2': (units({'loop_bits': [0, 1]}), None),
    'stale send_mode_text': (entry(send_mode=1, send_mode_text='DBCLICK'), None),
    'stale identity': (device(identity='KSV R-7B53'), None),
    'send mode 23': (entry(send_mode=23), None),
    'send mode 202': (entry(send_mode=202), None),
    'a 46-byte TX': (entry(tx=hex_bytes(46)), None),
    'a 16-byte RX1': (entry(rx1=hex_bytes(16)), None),
    'a 16-byte RX2': (entry(rx2=hex_bytes(16)), None),
    'cells of 99 bytes in rows': (entry(cells=rows(99)), None),
    'cells of 101 bytes in one string': (entry(cells=hex_bytes(101, 'FF')), None),
    'device block of 21 bytes': (device(device_block=rows(21)), None),
    'device block of 23 bytes in one string': (device(device_block=hex_bytes(23, '00')), None),
    'key area of 3 bytes': (device(key_areas=['FF FF FF'] + ['FF FF FF FF'] * 11), None),
    '11 key areas': (device(key_areas=['FF FF FF FF'] * 11), None),
    'unused record of 213 bytes': ({'unused_records': [{'number': 2, 'bytes': rows(213, token='00')}]}, None),
    'read value without option': (entry(read_value=3), None),
    'read value with option 3': (entry(option=3, read_value=3), None),
    'baud with baud_index': ({'transfer_settings': {'baud': 9600, 'baud_index': 5}}, None),
    'serial format baud 9601': (entry(serial_format={'baud': 9601}), None),
    'parity "mark"': ({'transfer_settings': {'parity': 'mark'}}, None),
    'relay 9': (entry(relay=9), None),
    'option 6': (entry(option=6), None),
    'link 256': (entry(links={'rx1': 256}), None),
    'layout 7': (device(layout=7), None),
    'layout with key_areas': (device(layout=3, key_areas=['FF FF FF FF'] * 12), None),
    'loop 11': (units({'loops': [11]}), None),
    'loop 6 twice': (units({'loops': [6, 6]}), None),
    'loops with loop_mask': (units({'loops': [6], 'loop_mask': '0100'}), None),
    'loop_mask 01G0': (units({'loop_mask': '01G0'}), None),
    'LED model QL-X': (units({'model': 'QL-X'}), None),
    'lock 256': (device(lock=256), None),
    '"--" in a TX': (entry(tx='41 --'), None),
    '"--" in unused bytes': ({'unused_records': [{'number': 2, 'bytes': '-- ' + hex_bytes(213, '00')}]}, None),
    'entry 64': (entry(number=64), None),
    'unknown key': (entry(colour='red'), None),
    'format version 4': ({'format': 'r7b52k-project', 'format_version': 4}, None),
    'model tag 7B53': ({'model_tag': '7B53'}, None),
    'other_bytes "214"': (entry(other_bytes={'214': '00'}), None),
    # What only build checks.
    'a key twice': ('{"entries": [{"number": 1, "links": {"rx1": 5, "rx1": 7}}]}', 'duplicate keys'),
    'an entry number twice': ({'entries': [{'number': 1}, {'number': 1}]}, 'duplicate entry numbers'),
    'a 46-byte TX by a repeat count': (entry(tx='00*46'), 'repeat counts'),
    'cells of 100 bytes in rows of 10': (entry(cells=rows(100, 10)), 'rows of other lengths'),
    'other_bytes past the end': (entry(other_bytes={'210': '00 00 00 00 00'}), 'other_bytes past the end'),
    'other_bytes clearing byte 0': (entry(other_bytes={'0': '00'}), 'other_bytes byte 0'),
    'unused record marked in use': ({'unused_records': [{'number': 2, 'bytes': '01 ' + hex_bytes(213, '00')}]},
                                    'unused record in use'),
    'name in Hangul': (entry(name='대문'), 'name in code page 950'),
    'TX over the second string': (entry(option=1, tx=hex_bytes(17), cells='--*16 04 50 57 52 3F ' + hex_bytes(79, 'FF')),
                                  'tx over the second string'),
}

verdicts = []
with tempfile.TemporaryDirectory() as work:
    for n, (name, (document, rule)) in enumerate(probes.items()):
        text = document if isinstance(document, str) else json.dumps(document, ensure_ascii=False)
        path = pathlib.Path(work) / f'probe{n}.json'
        path.write_text(text, encoding='utf-8')
        built = subprocess.run([cli, 'build', str(path), '-o', str(pathlib.Path(work) / f'probe{n}.kpx')],
                               capture_output=True, text=True)
        if built.returncode not in (0, 8):
            failures.append(f'{name}: build exits with {built.returncode}: {built.stderr.strip()}')
            continue
        build_ok = built.returncode == 0
        schema_ok = validator.is_valid(json.loads(text))
        verdicts.append((name, build_ok))
        if rule is None and schema_ok != build_ok:
            failures.append(f'{name}: the schema {"accepts" if schema_ok else "refuses"} it, build '
                            f'{"accepts" if build_ok else "refuses"} it ({built.stderr.strip()})')
        if rule is not None:
            if rule not in NOT_EXPRESSIBLE:
                failures.append(f'{name}: {rule!r} is not a rule listed as not expressible')
            elif schema_ok == build_ok:
                failures.append(f'{name}: listed as {rule!r}, but the schema and build agree')

# The verdicts the probes were written for: build accepts the probes above "send mode 23" and,
# of the rules the schema cannot express, the rows of other lengths; it refuses every other one.
expected_accepted = list(probes)[:list(probes).index('send mode 23')] + ['cells of 100 bytes in rows of 10']
accepted = [name for name, ok in verdicts if ok]
if accepted != expected_accepted:
    failures.append(f'build accepts {accepted}, expected {expected_accepted}')
if failures:
    print('\n'.join(failures))
    sys.exit(1)
print(f'{len(documents)} documents valid against the schema; {len(probes)} probes agree with build '
      f'({sum(1 for _, (_, r) in probes.items() if r)} on rules the schema cannot express)')
