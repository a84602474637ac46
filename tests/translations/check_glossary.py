#!/usr/bin/env python3
"""The English translation follows the glossary: for every row of translations/GLOSSARY.md, every
translation whose source holds the row's Chinese term, in the row's sense, holds the row's English
term; the exceptions the glossary lists by text are passed by, and each of them must still exist.

Usage: check_glossary.py GLOSSARY.md TS_FILE
       check_glossary.py --self-test GLOSSARY.md
"""
import re
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

SELECTOR = re.compile(r"`([^`]+)`")


class Row:
    def __init__(self, chinese, sense, english, where):
        self.terms = [t.strip() for t in chinese.split(",") if t.strip()]
        self.sense = sense
        self.english = english
        # "everywhere" alone, or "everywhere else" (texts no other row of the term names), with
        # or without named texts besides.
        plain = SELECTOR.sub("", where).lower()
        self.everywhere = "everywhere" in plain and "else" not in plain
        self.everywhere_else = "everywhere else" in plain
        self.selectors = SELECTOR.findall(where)
        self.pattern = english_pattern(english)

    def __repr__(self):
        return f"{'/'.join(self.terms)} ({self.sense}) -> {self.english}"


def english_pattern(english):
    """The English term in any case, with plural or verb endings on its last word and an optional
    leading "un" ("stored", "entries", "unsaved")."""
    words = english.lower().split()
    last = words[-1]
    endings = ["s", "es", "d", "ed", "ing"]
    if last[-1].isalpha():  # "stopped", "stopping"
        endings += [last[-1] + "ed", last[-1] + "ing"]
    last_re = re.escape(last) + "(?:" + "|".join(endings) + ")?"
    if last.endswith("y") and len(last) > 2:  # "entries"
        last_re = "(?:" + last_re + "|" + re.escape(last[:-1]) + "ies)"
    body = r"\s+".join([re.escape(w) for w in words[:-1]] + [last_re])
    return re.compile(r"(?<![a-z])(?:un)?" + body + r"(?![a-z])")


def table_rows(markdown, heading):
    """The cells of the table under `heading`."""
    rows, inside = [], False
    for line in markdown.splitlines():
        if line.startswith("## "):
            inside = line[3:].strip() == heading
            continue
        if inside and line.startswith("|") and not re.match(r"^\|[-| ]+\|$", line):
            rows.append([c.strip() for c in line.strip().strip("|").split("|")])
    return rows[1:]  # without the heading row


def read_glossary(path):
    text = Path(path).read_text(encoding="utf-8")
    rows = [Row(*cells) for cells in table_rows(text, "Terms")]
    exceptions = [(cells[0], SELECTOR.findall(cells[1])[0]) for cells in table_rows(text, "Exceptions")]
    return rows, exceptions


def read_ts(path):
    """(context, source, [translation texts]) of every message; a message with a disambiguating
    comment is named "source [comment]", so that a glossary row can pick one sense of a text."""
    messages = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            forms = translation.findall("numerusform") if translation is not None else []
            texts = [f.text or "" for f in forms] if forms else [(translation.text if translation is not None else "") or ""]
            source = message.findtext("source") or ""
            comment = message.findtext("comment")
            messages.append((name, f"{source} [{comment}]" if comment else source, texts))
    return messages


def selects(selector, context, source, contexts):
    """Whether a "Where" selector names this message."""
    selector = selector.strip()
    head, sep, rest = selector.partition(": ")
    if sep and head in contexts:
        if head != context:
            return False
        selector = rest.strip()
    elif selector in contexts:
        return selector == context
    if selector.endswith("…"):
        return source.startswith(selector[:-1])
    return source.strip() == selector


def masked(source, term, longer_terms):
    """The source with the longer terms that hold `term` blanked out, so they decide for their characters."""
    for other in sorted(longer_terms, key=len, reverse=True):
        if term in other and other != term:
            source = source.replace(other, "\0" * len(other))
    return source


def check(rows, exceptions, messages):
    problems = []
    contexts = {m[0] for m in messages}
    all_terms = {t for row in rows for t in row.terms}
    for row in rows:
        for selector in row.selectors:
            if not any(selects(selector, c, s, contexts) for c, s, _ in messages):
                problems.append(f"the glossary names a text the translation does not hold: {row}: `{selector}`")
    for chinese, text in exceptions:
        if not any(chinese in s and selects(text, c, s, contexts) for c, s, _ in messages):
            problems.append(f"an exception names a text the translation does not hold: {chinese}: `{text}`")
    for context, source, texts in messages:
        for term in all_terms:
            if term not in masked(source, term, all_terms):
                continue
            if any(chinese == term and selects(text, context, source, contexts) for chinese, text in exceptions):
                continue
            same_term = [r for r in rows if term in r.terms]
            named = [r for r in same_term if any(selects(x, context, source, contexts) for x in r.selectors)]
            applying = named + [r for r in same_term if r.everywhere]
            if not named:
                applying += [r for r in same_term if r.everywhere_else]
            elif any(r.everywhere_else and r in named for r in same_term):
                pass  # a default row that also names the text is already among `named`
            if not applying:
                problems.append(f"no row of the glossary says which sense {term} has in {context}: {source!r}")
            for row in applying:
                for text in texts:
                    if not row.pattern.search(text.replace("&", "").lower()):
                        problems.append(f"{term} as {row.english!r} ({row.sense}): {context}: {source!r} -> {text!r}")
    return problems


SELF_TEST_TS = """<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context><name>ProjectDiff</name>
  <message><source>同步燈</source><translation>in step</translation></message>
  <message><source>按鍵 %1</source><translation>key %1</translation></message>
  <message><source>鮑率</source><translation>baud rate</translation></message>
  <message><source>(鮑率索引 %1)</source><translation>(baud index %1)</translation></message>
</context>
<context><name>CommissioningSheet</name>
  <message><source>接觸式</source><translation>Momentary</translation></message>
  <message><source>正反式</source><translation>Toggle</translation></message>
  <message><source>開關式</source><translation>Switch</translation></message>
  <message><source>1 x 3 按鍵</source><translation>1 x 3 keys</translation></message>
  <message numerus="yes"><source>計數 %1，其後 %n 個位元組</source><translation><numerusform>count %1, %n byte follows</numerusform><numerusform>count %1, %n bits follow</numerusform></translation></message>
</context>
<context><name>MainWindow</name>
  <message><source>儲存</source><translation>Save</translation></message>
  <message><source>儲存檔案(&amp;S)</source><translation>&amp;Save</translation></message>
  <message><source>ASCII鍵盤設定</source><translation>ASCII keyboard</translation></message>
</context>
<context><name>kpx::RecordController</name>
  <message><source>按鍵 %1 尚未儲存，是否儲存?</source><translation>Entry %1 is not stored. Store it?</translation></message>
</context>
</TS>
"""


def self_test(glossary):
    """The check finds each wrong term in a small .ts made for it (the terms the translation had
    before the glossary among them) and passes the right ones."""
    rows, exceptions = read_glossary(glossary)
    with tempfile.TemporaryDirectory() as folder:
        ts = Path(folder) / "x_en.ts"
        ts.write_text(SELF_TEST_TS, encoding="utf-8")
        problems = check(rows, exceptions, read_ts(ts))
    problems = [p for p in problems if not p.startswith("the glossary names") and not p.startswith("an exception names")]
    expected = [
        "同步燈 as 'In sync' (LED display: the LEDs follow the relays): ProjectDiff: '同步燈' -> 'in step'",
        "按鍵 as 'entry' (an entry of the key table: a record of the project with its TX, RX and links, numbered 1..63): ProjectDiff: '按鍵 %1' -> 'key %1'",
        "接觸式 as 'Contact' (DI contact mode: a momentary contact): CommissioningSheet: '接觸式' -> 'Momentary'",
        "正反式 as 'Fwd/Rev' (DI contact mode: forward and reverse): CommissioningSheet: '正反式' -> 'Toggle'",
        "位元組 as 'byte' (a byte): CommissioningSheet: '計數 %1，其後 %n 個位元組' -> 'count %1, %n bits follow'",
        "儲存 as 'Store' (storing what the form holds into the entry (the \"儲存\" button and what it asks and says)): MainWindow: '儲存' -> 'Save'",
    ]
    missing = [e for e in expected if e not in problems]
    unexpected = [p for p in problems if p not in expected]
    for line in missing:
        print(f"not found: {line}")
    for line in unexpected:
        print(f"found in a good message: {line}")
    print(f"self-test: {len(rows)} rows, {len(problems)} problems")
    return 1 if missing or unexpected else 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--self-test":
        return self_test(sys.argv[2])
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    rows, exceptions = read_glossary(sys.argv[1])
    messages = read_ts(sys.argv[2])
    problems = check(rows, exceptions, messages)
    for problem in problems:
        print(problem)
    print(f"{len(rows)} glossary rows, {len(messages)} messages, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
