#!/usr/bin/env python3
"""The English translation is complete: lupdate, run over the sources into a copy of the committed
.ts files, finds no message that is missing or unfinished, and every translation keeps the source's
accelerator and %-markers.

Usage: check_translations.py LUPDATE LCONVERT SOURCE_ROOT TS_FILE...
       check_translations.py --self-test LUPDATE LCONVERT
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

SOURCE_FOLDERS = ["src", "cli", "sim"]
# An accelerator: "&" before a letter or digit ("&&" is a literal ampersand). A translation has as
# many as its source: one in a caption, one per quoted menu name in a help text.
ACCELERATOR = re.compile(r"(?<!&)&(?=[0-9A-Za-z])")
MARKER = re.compile(r"%(?:L?[1-9][0-9]?|n)")


def texts_of(translation):
    forms = translation.findall("numerusform")
    return [f.text or "" for f in forms] if forms else [translation.text or ""]


def describe(context, source):
    return f"{context}: {source!r}"


def check_message(context, message, problems):
    source = message.findtext("source") or ""
    translation = message.find("translation")
    where = describe(context, source)
    if translation is None:
        problems.append(f"no translation: {where}")
        return
    kind = translation.get("type")
    if kind in ("unfinished", "vanished", "obsolete"):
        problems.append(f"{kind}: {where}")
        return
    texts = texts_of(translation)
    if message.get("numerus") == "yes" and len(texts) != 2:
        problems.append(f"needs the two English plural forms: {where}")
    for text in texts:
        if not text.strip() and source.strip():
            problems.append(f"empty translation: {where}")
            continue
        source_keys = len(ACCELERATOR.findall(source))
        keys = len(ACCELERATOR.findall(text))
        if keys != source_keys:
            problems.append(f"accelerator {keys} for the source's {source_keys}: {where} -> {text!r}")
        source_markers = sorted(MARKER.findall(source))
        markers = sorted(MARKER.findall(text))
        if message.get("numerus") == "yes":
            # A plural form may spell the number out ("one key"), so %n may be absent from the singular.
            source_markers = [m for m in source_markers if m != "%n"]
            markers = [m for m in markers if m != "%n"]
        if source_markers != markers:
            problems.append(f"markers {markers} for the source's {source_markers}: {where} -> {text!r}")


def check(lupdate, lconvert, root, committed):
    """The problems found, and the number of messages the sources hold."""
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        merged = Path(folder) / "merged_en.ts"
        subprocess.run([lconvert, "-target-language", "en", "-o", str(merged)] +
                       sum((["-i", str(p)] for p in committed), []), check=True)
        before = ET.parse(merged).getroot()
        for context in before.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                kind = (message.find("translation") if message.find("translation") is not None else ET.Element("x")).get("type")
                if kind in ("vanished", "obsolete"):
                    problems.append(f"left in the .ts though gone from the sources: {describe(name, message.findtext('source'))}")
        # -I: lupdate follows our includes to learn the namespaces that name the contexts.
        run = subprocess.run([lupdate, "-I", str(root / "src"), "-no-obsolete", "-locations", "none", "-target-language", "en"] +
                             [str(root / f) for f in SOURCE_FOLDERS] + ["-ts", str(merged)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"lupdate failed ({run.returncode}): {run.stderr.strip()}")
        # lupdate's own findings (a tr() it cannot read, a class without Q_OBJECT) are faults too.
        for line in (run.stdout + run.stderr).splitlines():
            if re.search(r":\d+: ", line):
                problems.append(f"lupdate: {line.strip()}")
        after = ET.parse(merged).getroot()
        count = 0
        for context in after.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                count += 1
                check_message(name, message, problems)
    return problems, count


SELF_TEST_SOURCE = """
struct Window { Q_OBJECT
  void build() {
    tr("檔案(&F)"); tr("按鍵 %1 尚未儲存"); tr("設定(&S)"); tr("清除"); tr("新的");
    QCoreApplication::translate("Help", "%n key(s)", nullptr, 2);
  }
};
"""
SELF_TEST_TS = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context><name>Window</name>
  <message><source>檔案(&amp;F)</source><translation>File</translation></message>
  <message><source>按鍵 %1 尚未儲存</source><translation>Key not stored</translation></message>
  <message><source>設定(&amp;S)</source><translation>&amp;Settings</translation></message>
  <message><source>清除</source><translation type="unfinished"></translation></message>
  <message><source>舊的</source><translation>Old</translation></message>
</context>
<context><name>Help</name>
  <message numerus="yes"><source>%n key(s)</source><translation><numerusform>%n key</numerusform></translation></message>
</context>
</TS>
"""


def self_test(lupdate, lconvert):
    """The check finds each kind of fault in a small source and .ts made for it, and passes the good ones."""
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name in SOURCE_FOLDERS:
            (root / name).mkdir()
        (root / "src" / "window.cpp").write_text(SELF_TEST_SOURCE, encoding="utf-8")
        ts = root / "x_en.ts"
        ts.write_text(SELF_TEST_TS, encoding="utf-8")
        problems, count = check(lupdate, lconvert, root, [ts])
    expected = [
        "accelerator 0 for the source's 1: Window: '檔案(&F)' -> 'File'",
        "markers [] for the source's ['%1']: Window: '按鍵 %1 尚未儲存' -> 'Key not stored'",
        "unfinished: Window: '清除'",
        "unfinished: Window: '新的'",
        "empty translation: Help: '%n key(s)'",  # lupdate adds the missing plural form, empty
    ]
    missing = [e for e in expected if e not in problems]
    unexpected = [p for p in problems if p not in expected and "設定" in p]
    for line in missing:
        print(f"not found: {line}")
    for line in unexpected:
        print(f"found in a good message: {line}")
    print(f"self-test: {count} messages, {len(problems)} problems: {problems}")
    return 1 if missing or unexpected or count != 6 else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--self-test":
        return self_test(sys.argv[2], sys.argv[3])
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    problems, count = check(sys.argv[1], sys.argv[2], Path(sys.argv[3]), [Path(p) for p in sys.argv[4:]])
    for problem in problems:
        print(problem)
    print(f"{count} messages, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
