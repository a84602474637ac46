<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AdvancedSettingsDialog</name>
    <message>
        <source>型號</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>進階設定</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>ID 設定</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>鎖鍵設定</source>
        <translation>Key lock</translation>
    </message>
    <message>
        <source>LED 功能</source>
        <translation>LED function</translation>
    </message>
    <message>
        <source>LED 顯示</source>
        <translation>LED display</translation>
    </message>
    <message>
        <source>燈號設定</source>
        <translation>LED units</translation>
    </message>
    <message>
        <source>無</source>
        <translation>None</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>迴路</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>預設值</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BlockStore</name>
    <message>
        <source>沒有選取按鍵</source>
        <translation>No entry is selected</translation>
    </message>
    <message>
        <source>區塊是空的</source>
        <translation>The block is empty</translation>
    </message>
    <message>
        <source>區塊有 %1 個位元組，%2 最多只能放 %3 個</source>
        <translation>The block has %1 bytes; %2 holds at most %3</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>Plays the equipment the keypad talks to, like the editor&apos;s test console: prints each block
received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes
answered (the entry&apos;s RX1 cells), with the block&apos;s keyword: answered, matched-second or
no-match. Within one second after an answer the next block is compared with the entries&apos;
second TX strings and not answered. Runs until Ctrl+C (or SIGTERM, SIGHUP), then closes the
port, gives it back its previous settings and exits 128 + the signal&apos;s number.
</source>
        <translation>Plays the equipment the keypad talks to, like the editor&apos;s test console: prints each block
received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes
answered (the entry&apos;s RX1 cells), with the block&apos;s keyword: answered, matched-second or
no-match. Within one second after an answer the next block is compared with the entries&apos;
second TX strings and not answered. Runs until Ctrl+C (or SIGTERM, SIGHUP), then closes the
port, gives it back its previous settings and exits 128 + the signal&apos;s number.
</translation>
    </message>
    <message>
        <source>a device path (/dev/ttyUSB0), a name under /dev/serial/by-id, or
COM1..COM8</source>
        <translation>a device path (/dev/ttyUSB0), a name under /dev/serial/by-id, or
COM1..COM8</translation>
    </message>
    <message>
        <source>baud rate, 8 data bits, no parity, one stop bit (default 9600)</source>
        <translation>baud rate, 8 data bits, no parity, one stop bit (default 9600)</translation>
    </message>
    <message>
        <source>%1: cannot be read</source>
        <translation>%1: cannot be read</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>%1: %2
Nothing was written.</source>
        <translation>%1: %2
Nothing was written.</translation>
    </message>
    <message>
        <source>%1: cannot be written: %2</source>
        <translation>%1: cannot be written: %2</translation>
    </message>
    <message>
        <source>the project file to write (replaced only when the build succeeds);
&quot;-&quot; writes it to standard output</source>
        <translation>the project file to write (replaced only when the build succeeds);
&quot;-&quot; writes it to standard output</translation>
    </message>
    <message>
        <source>r7b52k-cli: standard output could not be written: %1</source>
        <translation>r7b52k-cli: standard output could not be written: %1</translation>
    </message>
    <message>
        <source>r7b52k-cli: standard output could not be written</source>
        <translation>r7b52k-cli: standard output could not be written</translation>
    </message>
    <message>
        <source>Lists the serial ports of this machine: device, stable name under /dev/serial/by-id, vendor,
model, serial number and driver.
</source>
        <translation>Lists the serial ports of this machine: device, stable name under /dev/serial/by-id, vendor,
model, serial number and driver.
</translation>
    </message>
    <message>
        <source>Prints the whole project as JSON on standard output: the entries in use with their fields, the
other records as bytes, the device and transfer settings. `build` turns it back into the file.
</source>
        <translation>Prints the whole project as JSON on standard output: the entries in use with their fields, the
other records as bytes, the device and transfer settings. `build` turns it back into the file.
</translation>
    </message>
    <message>
        <source>a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,
or COM1..COM8; once per keypad; naming one device twice is a
usage error</source>
        <translation>a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,
or COM1..COM8; once per keypad; naming one device twice is a
usage error</translation>
    </message>
    <message>
        <source>no progress, only the outcomes</source>
        <translation>no progress, only the outcomes</translation>
    </message>
    <message>
        <source>load the project into one or several keypads</source>
        <translation>load the project into one or several keypads</translation>
    </message>
    <message>
        <source>print the project as JSON</source>
        <translation>print the project as JSON</translation>
    </message>
    <message>
        <source>make the project file from its JSON</source>
        <translation>make the project file from its JSON</translation>
    </message>
    <message>
        <source>write the commissioning sheet as PDF</source>
        <translation>write the commissioning sheet as PDF</translation>
    </message>
    <message>
        <source>send an entry&apos;s TX bytes, check the reply</source>
        <translation>send an entry&apos;s TX bytes, check the reply</translation>
    </message>
    <message>
        <source>play the equipment side until Ctrl+C</source>
        <translation>play the equipment side until Ctrl+C</translation>
    </message>
    <message>
        <source>list the serial ports of this machine</source>
        <translation>list the serial ports of this machine</translation>
    </message>
    <message>
        <source>compare two projects field by field</source>
        <translation>compare two projects field by field</translation>
    </message>
    <message>
        <source>find errors and likely slips in a project</source>
        <translation>find errors and likely slips in a project</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>show this help and exit</source>
        <translation>show this help and exit</translation>
    </message>
    <message>
        <source>show the version and exit</source>
        <translation>show the version and exit</translation>
    </message>
    <message>
        <source>the language of the texts for people: en (English) or
zh_TW (the designed texts, the default); dump and --json
print the same in both</source>
        <translation>the language of the texts for people: en (English) or
zh_TW (the designed texts, the default); dump and --json
print the same in both</translation>
    </message>
    <message>
        <source>entry number 1..63 (as `dump` numbers them)</source>
        <translation>entry number 1..63 (as `dump` numbers them)</translation>
    </message>
    <message>
        <source>send K times, each after the previous one&apos;s replies (default 1)</source>
        <translation>send K times, each after the previous one&apos;s replies (default 1)</translation>
    </message>
    <message>
        <source>how long to wait for replies after each send (default 1000)</source>
        <translation>how long to wait for replies after each send (default 1000)</translation>
    </message>
    <message>
        <source>baud rate instead of the entry&apos;s (needed when its serial format
is empty)</source>
        <translation>baud rate instead of the entry&apos;s (needed when its serial format
is empty)</translation>
    </message>
    <message>
        <source>no opening line naming the entry, the port and its
settings</source>
        <translation>no opening line naming the entry, the port and its
settings</translation>
    </message>
    <message>
        <source>Writes the commissioning sheet as PDF. Every page names the file, the first 12 hex digits of its
SHA-256 (what `sha256sum FILE.kpx` begins with), the program&apos;s version and the print date
(列印日期). Then the device settings, the keypad&apos;s front with the entry names when a key layout
is in use, one row per entry in use (TX with its count as the keypad sends it, RX1, RX2, send
mode, format, relay, options, links with the names of the entries they point to, and the 測試 ✓
and 備註 columns to fill in on site), a legend, and a sign-off block. Needs no display (it draws
offscreen); warns on standard error when no font with Traditional Chinese characters is found.
</source>
        <translation>Writes the commissioning sheet as PDF. Every page names the file, the first 12 hex digits of its
SHA-256 (what `sha256sum FILE.kpx` begins with), the program&apos;s version and the print date.
Then the device settings, the keypad&apos;s front with the entry names when a key layout is
in use, one row per entry in use (TX with its count as the keypad sends it, RX1, RX2, send
mode, format, relay, options, links with the names of the entries they point to, and the Test ✓
and Notes columns to fill in on site), a legend, and a sign-off block. Needs no display (it draws
offscreen); warns on standard error when no font with Traditional Chinese characters is found.
</translation>
    </message>
    <message>
        <source>r7b52k-cli sheet: warning: no font with Traditional Chinese characters was found; the sheet&apos;s names and labels will not be readable (install a CJK font, e.g. fonts-noto-cjk)</source>
        <translation>r7b52k-cli sheet: warning: no font with Traditional Chinese characters was found; the sheet&apos;s names and labels will not be readable (install a CJK font, e.g. fonts-noto-cjk)</translation>
    </message>
    <message>
        <source>the PDF to write</source>
        <translation>the PDF to write</translation>
    </message>
    <message>
        <source>paper size, landscape (default a4)</source>
        <translation>paper size, landscape (default a4)</translation>
    </message>
    <message>
        <source>%1: 版本錯誤，請檢查檔案版本。（不是此型號的專案檔案）</source>
        <translation>%1: wrong version, check the file version (not a project file of this model).</translation>
    </message>
    <message>
        <source>print JSON Lines on standard output, one object per block
received: format, format_version, time, rx, cut, entry (1..63
or null), answer (null when nothing was answered), outcome</source>
        <translation>print JSON Lines on standard output, one object per block
received: format, format_version, time, rx, cut, entry (1..63
or null), answer (null when nothing was answered), outcome</translation>
    </message>
    <message>
        <source>Makes the project file that FILE.json describes (&quot;-&quot; reads standard input); the JSON is the form
`dump` prints, so `dump` then `build` gives the file back byte for byte. A bad value is reported
with its JSON path (e.g. entries[2].send_mode) and nothing is written.
</source>
        <translation>Makes the project file that FILE.json describes (&quot;-&quot; reads standard input); the JSON is the form
`dump` prints, so `dump` then `build` gives the file back byte for byte. A bad value is reported
with its JSON path (e.g. entries[2].send_mode) and nothing is written.
</translation>
    </message>
    <message>
        <source>%1: cannot be read: %2</source>
        <translation>%1: cannot be read: %2</translation>
    </message>
    <message>
        <source>Compares two project files entry by entry and field by field and prints one line per
difference, in words (&quot;按鍵 6: TX 41 → 41 42&quot;, &quot;按鍵 9: RX1 連結 9 → 10&quot;): entries put in or
out of use, names, TX, RX1, RX2, send mode, relay, serial format, option, read value, links
and times; the values 1 ON, OFF, 2 ON; the device settings (ID, lock, LED function and display,
LED units, layout); the transfer settings and the file&apos;s advanced flag and model tag. Bytes no
field covers come last as &quot;其他位元組&quot; with their offsets in the record, so that every
difference is shown. Control characters in names are shown as \xNN. Prints nothing when the
files are equal. Exit 0 when they are equal, 1 when they differ, as diff(1).
</source>
        <translation>Compares two project files entry by entry and field by field and prints one line per
difference, in words (&quot;entry 6: TX 41 → 41 42&quot;, &quot;entry 9: RX1 link 9 → 10&quot;): entries put in or
out of use, names, TX, RX1, RX2, send mode, relay, serial format, option, read value, links
and times; the values 1 ON, OFF, 2 ON; the device settings (ID, lock, LED function and display,
LED units, layout); the transfer settings and the file&apos;s advanced flag and model tag. Bytes no
field covers come last as &quot;other bytes&quot; with their offsets in the record, so that every
difference is shown. Control characters in names are shown as \xNN. Prints nothing when the
files are equal. Exit 0 when they are equal, 1 when they differ, as diff(1).
</translation>
    </message>
    <message>
        <source>Checks the project as the keypad will use it and prints one line per finding, then a summary.
Each finding is an error or a warning with a stable keyword (its rule) and says which entry,
which field and why.
Errors: a TX, RX1 or RX2 count against its bytes (empty bytes inside the count, bytes beyond it,
bytes without a count, a count above 45 or 15; with option 1 or 2 the first TX string ends
before the second one at cell 16 or 32); values no list can show (send mode, relay, serial
format, option, device settings); a read value without option 4 or 5; a record index (byte 2)
that is not the entry&apos;s own; an entry in use with an empty serial format.
Warnings: an entry in use with an empty TX (tx-empty); RX1, RX2, schedule and delay links to
entries not in use or to no entry; one TX string on two keys or inputs; entries in use that no
key of the layout, no input and no link reaches. Values are shown as the window shows them
(decimal, the list&apos;s text). Link value N is entry N (record index N−1). A file longer than a
project is read as the editor reads it, its first 13732 bytes, with a warning (trailing-bytes).
Control characters in names are shown as \xNN. Exit 0 without errors (warnings alone do not
fail it, so that `check FILE &amp;&amp; load ...` works), 1 with any error, and with --strict also with
any warning.
</source>
        <translation>Checks the project as the keypad will use it and prints one line per finding, then a summary.
Each finding is an error or a warning with a stable keyword (its rule) and says which entry,
which field and why.
Errors: a TX, RX1 or RX2 count against its bytes (empty bytes inside the count, bytes beyond it,
bytes without a count, a count above 45 or 15; with option 1 or 2 the first TX string ends
before the second one at cell 16 or 32); values no list can show (send mode, relay, serial
format, option, device settings); a read value without option 4 or 5; a record index (byte 2)
that is not the entry&apos;s own; an entry in use with an empty serial format.
Warnings: an entry in use with an empty TX (tx-empty); RX1, RX2, schedule and delay links to
entries not in use or to no entry; one TX string on two keys or inputs; entries in use that no
key of the layout, no input and no link reaches. Values are shown as the window shows them
(decimal, the list&apos;s text). Link value N is entry N (record index N−1). A file longer than a
project is read as the editor reads it, its first 13732 bytes, with a warning (trailing-bytes).
Control characters in names are shown as \xNN. Exit 0 without errors (warnings alone do not
fail it, so that `check FILE &amp;&amp; load ...` works), 1 with any error, and with --strict also with
any warning.
</translation>
    </message>
    <message>
        <source>one JSON document: {&quot;format&quot;, &quot;format_version&quot;, &quot;a&quot;, &quot;b&quot;,
&quot;equal&quot;, &quot;changes&quot;: [{&quot;section&quot;,
&quot;entry&quot;, &quot;field&quot;, &quot;label&quot;, &quot;before&quot;, &quot;after&quot;, &quot;text&quot;}]};
entry is the entry&apos;s number or null</source>
        <translation>one JSON document: {&quot;format&quot;, &quot;format_version&quot;, &quot;a&quot;, &quot;b&quot;,
&quot;equal&quot;, &quot;changes&quot;: [{&quot;section&quot;,
&quot;entry&quot;, &quot;field&quot;, &quot;label&quot;, &quot;before&quot;, &quot;after&quot;, &quot;text&quot;}]};
entry is the entry&apos;s number or null</translation>
    </message>
    <message>
        <source>one JSON document: {&quot;format&quot;, &quot;format_version&quot;, &quot;file&quot;,
&quot;errors&quot;, &quot;warnings&quot;,
&quot;findings&quot;: [{&quot;severity&quot;, &quot;entry&quot;, &quot;field&quot;, &quot;rule&quot;,
&quot;message&quot;}]}; entry is the entry&apos;s number, null for the
device settings and the file</source>
        <translation>one JSON document: {&quot;format&quot;, &quot;format_version&quot;, &quot;file&quot;,
&quot;errors&quot;, &quot;warnings&quot;,
&quot;findings&quot;: [{&quot;severity&quot;, &quot;entry&quot;, &quot;field&quot;, &quot;rule&quot;,
&quot;message&quot;}]}; entry is the entry&apos;s number, null for the
device settings and the file</translation>
    </message>
    <message>
        <source>warnings fail the check too (exit 1)</source>
        <translation>warnings fail the check too (exit 1)</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>%1: is a JSON document, use build to make the project file</source>
        <translation>%1: is a JSON document, use build to make the project file</translation>
    </message>
    <message>
        <source>print only a JSON array on standard output, one object per
port in the order given: format, format_version, port,
device, outcome, records, seconds, exit_code, fingerprint
(of a success, else null)</source>
        <translation>print only a JSON array on standard output, one object per
port in the order given: format, format_version, port,
device, outcome, records, seconds, exit_code, fingerprint
(of a success, else null)</translation>
    </message>
    <message>
        <source>a JSON array instead of the table, one object per port:
format, format_version, device, name, stable_name, vendor,
model, serial, driver (null where not known), label</source>
        <translation>a JSON array instead of the table, one object per port:
format, format_version, device, name, stable_name, vendor,
model, serial, driver (null where not known), label</translation>
    </message>
    <message>
        <source>Sends entry N&apos;s TX bytes (the TX cells up to the first empty one, as &quot;發&quot; sends them; a
key-press frame gets its end byte FF and a key-release frame at the end) at the entry&apos;s serial
format, prints each send as &quot;send 1: count 03, TX 41 42 43&quot; (the count byte before the TX
bytes), each reply with its latency and a verdict with its keyword: matches RX1 (rx1), matches
RX2 (rx2), no match (no-match) with the expected bytes, or no reply (no-reply). A reply matches
when it equals the RX bytes, or the RX cells from the count cell on (what the test console and
`answer` send back). An entry whose RX1 and RX2 are both empty expects nothing: each send that
went out is a success (sent), and what comes back within the wait is shown.
Ctrl+C, SIGTERM or SIGHUP stop it (after the key-release frame when a key-press frame went out),
restore the port&apos;s settings and exit with 128 + the signal&apos;s number; a port that goes away
(adapter unplugged) ends it with exit code 4.
</source>
        <translation>Sends entry N&apos;s TX bytes (the TX cells up to the first empty one, as &quot;Send&quot; sends them; a
key-press frame gets its end byte FF and a key-release frame at the end) at the entry&apos;s serial
format, prints each send as &quot;send 1: count 03, TX 41 42 43&quot; (the count byte before the TX
bytes), each reply with its latency and a verdict with its keyword: matches RX1 (rx1), matches
RX2 (rx2), no match (no-match) with the expected bytes, or no reply (no-reply). A reply matches
when it equals the RX bytes, or the RX cells from the count cell on (what the test console and
`answer` send back). An entry whose RX1 and RX2 are both empty expects nothing: each send that
went out is a success (sent), and what comes back within the wait is shown.
Ctrl+C, SIGTERM or SIGHUP stop it (after the key-release frame when a key-press frame went out),
restore the port&apos;s settings and exit with 128 + the signal&apos;s number; a port that goes away
(adapter unplugged) ends it with exit code 4.
</translation>
    </message>
    <message>
        <source>print JSON Lines on standard output, one object per send:
format, format_version, entry, send, count, tx, replies
(latency_ms, bytes), outcome, and expected_rx1, expected_rx2
(null when empty) when nothing matched</source>
        <translation>print JSON Lines on standard output, one object per send:
format, format_version, entry, send, count, tx, replies
(latency_ms, bytes), outcome, and expected_rx1, expected_rx2
(null when empty) when nothing matched</translation>
    </message>
    <message numerus="yes">
        <source>%1: is %n bytes, a project file is %2</source>
        <translation>
            <numerusform>%1: is %n byte, a project file is %2</numerusform>
            <numerusform>%1: is %n bytes, a project file is %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: warning: %n bytes after the project&apos;s %2 are not read</source>
        <translation>
            <numerusform>%1: warning: %n byte after the project&apos;s %2 is not read</numerusform>
            <numerusform>%1: warning: %n bytes after the project&apos;s %2 are not read</numerusform>
        </translation>
    </message>
    <message>
        <source>the PDF could not be drawn</source>
        <translation>the PDF could not be drawn</translation>
    </message>
    <message>
        <source>Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop
bit), as the editor&apos;s &quot;載入&quot; does, all ports at once. Each port&apos;s outcome is printed with its
keyword (success, wrong-identity, refused, no-answer, device-gone, port-error, interrupted), on
success with the project file&apos;s fingerprint (the first 12 hex digits of its SHA-256); with
several ports each line names its port and a table of the outcomes follows. A line that goes
away during the load (device-gone) ends it at once with code 4, naming the last record the
keypad acknowledged. The record counter goes to standard error, only when that is a terminal.
The exit code is 0 only when every keypad took all 64 records, otherwise the first failing
port&apos;s code.
Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it
stopped, restores the port&apos;s settings and exits with 128 + the signal&apos;s number.
</source>
        <translation>Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop
bit), as the editor&apos;s &quot;Load&quot; does, all ports at once. Each port&apos;s outcome is printed with its
keyword (success, wrong-identity, refused, no-answer, device-gone, port-error, interrupted), on
success with the project file&apos;s fingerprint (the first 12 hex digits of its SHA-256); with
several ports each line names its port and a table of the outcomes follows. A line that goes
away during the load (device-gone) ends it at once with code 4, naming the last record the
keypad acknowledged. The record counter goes to standard error, only when that is a terminal.
The exit code is 0 only when every keypad took all 64 records, otherwise the first failing
port&apos;s code.
Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it
stopped, restores the port&apos;s settings and exits with 128 + the signal&apos;s number.
</translation>
    </message>
    <message>
        <source>Exit codes:
  0    success (load: every keypad took all 64 records; send: every send matched RX1 or RX2,
       or went out when the entry expects no reply; check: no errors)
  1    send: not every send matched, replies came; diff: the files differ; check: errors
       (a strict check: also warnings)
  2    usage error
  3    unreadable file, or a project file of another model or version
  4    the port cannot be opened (load, send, answer, monitor: or the line went away)
  5    no answer (load: from the device; send: no reply at all)
  6    load: wrong device identity
  7    load: a record refused twice
  8    build: the JSON does not describe a project
  9    build, sheet: the output file cannot be written; monitor: the log file cannot be written
  10   send: the entry is not in use or has no TX bytes
  11   standard output could not be written (a closed pipe, a full disk); the command&apos;s own
       failure code, when it failed, comes first
  130  load, send, answer, monitor: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP
       (128 + the signal&apos;s number), after the frame on the line went out whole; the port&apos;s
       settings restored
</source>
        <translation>Exit codes:
  0    success (load: every keypad took all 64 records; send: every send matched RX1 or RX2,
       or went out when the entry expects no reply; check: no errors)
  1    send: not every send matched, replies came; diff: the files differ; check: errors
       (a strict check: also warnings)
  2    usage error
  3    unreadable file, or a project file of another model or version
  4    the port cannot be opened (load, send, answer, monitor: or the line went away)
  5    no answer (load: from the device; send: no reply at all)
  6    load: wrong device identity
  7    load: a record refused twice
  8    build: the JSON does not describe a project
  9    build, sheet: the output file cannot be written; monitor: the log file cannot be written
  10   send: the entry is not in use or has no TX bytes
  11   standard output could not be written (a closed pipe, a full disk); the command&apos;s own
       failure code, when it failed, comes first
  130  load, send, answer, monitor: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP
       (128 + the signal&apos;s number), after the frame on the line went out whole; the port&apos;s
       settings restored
</translation>
    </message>
    <message>
        <source>watch the line, one line per block</source>
        <translation>watch the line, one line per block</translation>
    </message>
    <message>
        <source>The project and the keypad without the editor window: load, dump and build the project file,
write its commissioning sheet, the keypad&apos;s exchanges on the line (send, answer), the line
watched block by block (monitor), the serial ports of this machine (ports), and two projects
compared (diff) or one checked (check).
&apos;r7b52k-cli COMMAND --help&apos; or &apos;r7b52k-cli help COMMAND&apos; tells a command&apos;s arguments and
options.
</source>
        <translation>The project and the keypad without the editor window: load, dump and build the project file,
write its commissioning sheet, the keypad&apos;s exchanges on the line (send, answer), the line
watched block by block (monitor), the serial ports of this machine (ports), and two projects
compared (diff) or one checked (check).
&apos;r7b52k-cli COMMAND --help&apos; or &apos;r7b52k-cli help COMMAND&apos; tells a command&apos;s arguments and
options.
</translation>
    </message>
    <message>
        <source>Watches the line on PORT, or both directions of a line through a tap cable on two PORTs, and
prints one line per block: the bytes that came without a pause longer than the gap (at least
two characters&apos; time at the line&apos;s rate), at most 4096 bytes (the rest follows as a continued
block). Each line gives the arrival of the block&apos;s first byte, the seconds since the previous
block, the port, the length, the bytes in hex and as text, and with --project the entry whose
TX, RX1 or RX2 the block equals, as the test console compares (TX first):
  14:03:12.345 +0.200 ttyUSB0 4 03 41 42 43 |.ABC| = 按鍵 6 TX
Blocks of two ports come in the order they began. Nothing is sent. It ends after --duration
seconds, after --count blocks, or on Ctrl+C, SIGTERM or SIGHUP (exit 128 + the signal&apos;s
number), with the log complete and the ports given back their settings. A port that goes away
is said and ends it with code 4; the log keeps what came. r7b52k-sim --replay plays a log back.
</source>
        <translation>Watches the line on PORT, or both directions of a line through a tap cable on two PORTs, and
prints one line per block: the bytes that came without a pause longer than the gap (at least
two characters&apos; time at the line&apos;s rate), at most 4096 bytes (the rest follows as a continued
block). Each line gives the arrival of the block&apos;s first byte, the seconds since the previous
block, the port, the length, the bytes in hex and as text, and with --project the entry whose
TX, RX1 or RX2 the block equals, as the test console compares (TX first):
  14:03:12.345 +0.200 ttyUSB0 4 03 41 42 43 |.ABC| = entry 6 TX
Blocks of two ports come in the order they began. Nothing is sent. It ends after --duration
seconds, after --count blocks, or on Ctrl+C, SIGTERM or SIGHUP (exit 128 + the signal&apos;s
number), with the log complete and the ports given back their settings. A port that goes away
is said and ends it with code 4; the log keeps what came. r7b52k-sim --replay plays a log back.
</translation>
    </message>
    <message>
        <source>a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,
or COM1..COM8; a second --port watches the other direction
of a tap cable</source>
        <translation>a device path (/dev/ttyUSB0), a name under /dev/serial/by-id,
or COM1..COM8; a second --port watches the other direction
of a tap cable</translation>
    </message>
    <message>
        <source>the line&apos;s rate on every port (default 9600)</source>
        <translation>the line&apos;s rate on every port (default 9600)</translation>
    </message>
    <message>
        <source>data bits 5..8, parity N, O or E, stop bits 1 or 2
(default 8N1)</source>
        <translation>data bits 5..8, parity N, O or E, stop bits 1 or 2
(default 8N1)</translation>
    </message>
    <message>
        <source>the pause in ms that ends a block, 1..10000 (default 100;
never less than two characters at the rate)</source>
        <translation>the pause in ms that ends a block, 1..10000 (default 100;
never less than two characters at the rate)</translation>
    </message>
    <message>
        <source>name the entry whose TX, RX1 or RX2 each block equals</source>
        <translation>name the entry whose TX, RX1 or RX2 each block equals</translation>
    </message>
    <message>
        <source>print JSON Lines, one object per block: format,
format_version, time, port, length, bytes, spacing_ms,
continued, match (null or {&quot;entry&quot;: N, &quot;field&quot;: &quot;tx&quot;})</source>
        <translation>print JSON Lines, one object per block: format,
format_version, time, port, length, bytes, spacing_ms,
continued, match (null or {&quot;entry&quot;: N, &quot;field&quot;: &quot;tx&quot;})</translation>
    </message>
    <message>
        <source>also append every block to FILE as it comes, in the
form printed</source>
        <translation>also append every block to FILE as it comes, in the
form printed</translation>
    </message>
    <message>
        <source>stop after S seconds</source>
        <translation>stop after S seconds</translation>
    </message>
    <message>
        <source>stop after N blocks</source>
        <translation>stop after N blocks</translation>
    </message>
</context>
<context>
    <name>CliAnswer</name>
    <message>
        <source>在 %1 以 %2 應答；按 Ctrl+C 結束</source>
        <translation>answering on %1 at %2; Ctrl+C ends</translation>
    </message>
    <message>
        <source>（只取前 96 個位元組）</source>
        <translation> (cut to the first 96 bytes)</translation>
    </message>
    <message>
        <source>沒有使用中的按鍵的第二組字串符合</source>
        <translation>no entry in use matches (second strings)</translation>
    </message>
    <message>
        <source>沒有使用中的按鍵符合</source>
        <translation>no entry in use matches</translation>
    </message>
    <message>
        <source>按鍵 %1「%2」，上次應答後 1 秒內的第二組字串：不應答</source>
        <translation>entry %1 &quot;%2&quot;, second string within 1 s of the last answer: not answered</translation>
    </message>
    <message>
        <source>按鍵 %1「%2」</source>
        <translation>entry %1 &quot;%2&quot;</translation>
    </message>
    <message>
        <source>RX1 格是空的：沒有應答</source>
        <translation>its RX1 cells are empty: nothing answered</translation>
    </message>
    <message>
        <source>%1 已中斷；停止</source>
        <translation>%1 went away; stopped</translation>
    </message>
    <message>
        <source>因 %1 停止；%2 已關閉並恢復原來的設定</source>
        <translation>stopped by %1; %2 closed and its settings restored</translation>
    </message>
</context>
<context>
    <name>CliInspect</name>
    <message>
        <source>沒有發現問題</source>
        <translation>No problems found</translation>
    </message>
    <message>
        <source>%1 個錯誤，%2 個警告</source>
        <translation>Errors: %1, warnings: %2</translation>
    </message>
</context>
<context>
    <name>CliLoad</name>
    <message>
        <source>硬體設備連線中...</source>
        <translation>Connecting to the keypad...</translation>
    </message>
    <message>
        <source>載入中斷</source>
        <translation>Load stopped</translation>
    </message>
    <message>
        <source>載入成功 (success), 檔案指紋 %1</source>
        <translation>Load complete (success), file fingerprint %1</translation>
    </message>
    <message>
        <source>載入成功</source>
        <translation>Load complete</translation>
    </message>
    <message>
        <source>版本錯誤!! (wrong-identity)</source>
        <translation>Wrong device identity!! (wrong-identity)</translation>
    </message>
    <message>
        <source>版本錯誤!!</source>
        <translation>Wrong device identity!!</translation>
    </message>
    <message>
        <source>載入失敗!!</source>
        <translation>Load failed!!</translation>
    </message>
    <message>
        <source>介面設備無回應</source>
        <translation>The keypad does not answer</translation>
    </message>
    <message>
        <source>連接埠</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>記錄 </source>
        <translation>Recs </translation>
    </message>
    <message>
        <source>秒    </source>
        <translation>Secs  </translation>
    </message>
    <message>
        <source>代碼</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>r7b52k-cli load: --port %1 and --port %2 are the same device (%3)
Try &apos;r7b52k-cli load --help&apos;.
</source>
        <translation>r7b52k-cli load: --port %1 and --port %2 are the same device (%3)
Try &apos;r7b52k-cli load --help&apos;.
</translation>
    </message>
    <message>
        <source>載入中斷!! (interrupted) %1：第一筆記錄之前停止，鍵盤的記錄沒有變更</source>
        <translation>Load stopped!! (interrupted) %1 before the first record: the keypad&apos;s records were not changed</translation>
    </message>
    <message>
        <source>載入中斷!! (interrupted) %1：在第 %2 / 64 筆記錄之後停止，已確認 %3 筆；鍵盤中只有部分載入的記錄</source>
        <translation>Load stopped!! (interrupted) %1: stopped after record %2 of 64, %3 acknowledged; the keypad holds a partial load</translation>
    </message>
    <message>
        <source>輸入輸出錯誤</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>找不到裝置</source>
        <translation>device not found</translation>
    </message>
    <message>
        <source>沒有權限</source>
        <translation>no permission</translation>
    </message>
    <message>
        <source>不是序列埠裝置</source>
        <translation>not a serial port device</translation>
    </message>
    <message>
        <source>由其他程式使用中</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source>不支援所選的設定</source>
        <translation>the chosen settings are not supported</translation>
    </message>
    <message>
        <source>無法啟動接收執行緒</source>
        <translation>the receive thread cannot be started</translation>
    </message>
    <message>
        <source>無法開啟連接埠：%1</source>
        <translation>Cannot open the port: %1</translation>
    </message>
    <message>
        <source>載入中... 第 %1 / 64 筆記錄</source>
        <translation>Loading... record %1 of 64</translation>
    </message>
    <message>
        <source>載入失敗!! (refused)：第 %1 筆記錄被拒絕兩次</source>
        <translation>Load failed!! (refused): record %1 refused twice</translation>
    </message>
    <message>
        <source>介面設備無回應 (no-answer)：第 %1 筆記錄沒有回應</source>
        <translation>The keypad does not answer (no-answer): no answer to record %1</translation>
    </message>
    <message>
        <source>介面設備無回應 (no-answer)：識別要求沒有回應</source>
        <translation>The keypad does not answer (no-answer): no answer to the identity request</translation>
    </message>
    <message>
        <source>介面設備已中斷 (device-gone)：%1 已中斷（轉接器已拔除或線路已掛斷），最後確認的是第 %2 / 64 筆記錄</source>
        <translation>The keypad is gone (device-gone): %1 went away (adapter unplugged or line hung up); the last record acknowledged is %2 of 64</translation>
    </message>
    <message>
        <source>介面設備已中斷 (device-gone)：%1 已中斷（轉接器已拔除或線路已掛斷），沒有任何記錄被確認</source>
        <translation>The keypad is gone (device-gone): %1 went away (adapter unplugged or line hung up); no record was acknowledged</translation>
    </message>
    <message>
        <source>介面設備已中斷</source>
        <translation>The keypad is gone</translation>
    </message>
</context>
<context>
    <name>CliMonitor</name>
    <message>
        <source>(續)</source>
        <translation>(cont.)</translation>
    </message>
    <message>
        <source>按鍵 %1 %2</source>
        <translation>entry %1 %2</translation>
    </message>
    <message>
        <source>--port may be given at most twice</source>
        <translation>--port may be given at most twice</translation>
    </message>
    <message>
        <source>--port %1 and --port %2 are the same device (%3)</source>
        <translation>--port %1 and --port %2 are the same device (%3)</translation>
    </message>
    <message>
        <source>監看 %1（%2）；按 Ctrl+C 結束</source>
        <translation>monitoring %1 (%2); press Ctrl+C to stop</translation>
    </message>
    <message>
        <source>警告：接收緩衝區已滿，遺失 %1 個位元組</source>
        <translation>warning: the receive buffer is full, %1 bytes lost</translation>
    </message>
    <message>
        <source>%1 已中斷；停止，已收到的區塊都已記下</source>
        <translation>%1 went away; stopped, every block received is recorded</translation>
    </message>
    <message>
        <source>因 %1 停止；連接埠已關閉並恢復原來的設定</source>
        <translation>stopped by %1; the port closed and its settings restored</translation>
    </message>
</context>
<context>
    <name>CliPorts</name>
    <message>
        <source>No serial ports detected. Any device path can still be given to --port.</source>
        <translation>No serial ports detected. Any device path can still be given to --port.</translation>
    </message>
    <message>
        <source>driver %1</source>
        <translation>driver %1</translation>
    </message>
</context>
<context>
    <name>CliSend</name>
    <message>
        <source>(無)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>按鍵 %1 未使用</source>
        <translation>entry %1 is not in use</translation>
    </message>
    <message>
        <source>按鍵 %1「%2」沒有 TX 位元組：第一個 TX 格是空的</source>
        <translation>entry %1 &quot;%2&quot; has no TX bytes: its first TX cell is empty</translation>
    </message>
    <message>
        <source>按鍵 %1「%2」，連接埠 %3，%4</source>
        <translation>entry %1 &quot;%2&quot; on port %3 at %4</translation>
    </message>
    <message>
        <source>第 %1 次發送：計數 %2，TX %3</source>
        <translation>send %1: count %2, TX %3</translation>
    </message>
    <message>
        <source>%1 ms 後回覆：%2</source>
        <translation>reply after %1 ms: %2</translation>
    </message>
    <message>
        <source>符合 RX1</source>
        <translation>matches RX1</translation>
    </message>
    <message>
        <source>符合 RX2</source>
        <translation>matches RX2</translation>
    </message>
    <message>
        <source>%1 ms 內沒有回覆</source>
        <translation>no reply within %1 ms</translation>
    </message>
    <message>
        <source>不符合</source>
        <translation>no match</translation>
    </message>
    <message>
        <source>預期的 RX1：%1</source>
        <translation>expected RX1: %1</translation>
    </message>
    <message>
        <source>預期的 RX2：%1</source>
        <translation>expected RX2: %1</translation>
    </message>
    <message>
        <source>%1 已中斷（轉接器已拔除或線路已掛斷），在第 %2 / %3 次發送之後停止</source>
        <translation>%1 went away (adapter unplugged or line hung up) after send %2 of %3; stopped</translation>
    </message>
    <message>
        <source>%1：在第 %2 / %3 次發送之後停止，已送出放開按鍵的訊框；%4 已關閉並恢復原來的設定</source>
        <translation>%1: stopped after send %2 of %3, key-release frame sent; %4 closed and its settings restored</translation>
    </message>
    <message>
        <source>%1：在第 %2 / %3 次發送之後停止；%4 已關閉並恢復原來的設定</source>
        <translation>%1: stopped after send %2 of %3; %4 closed and its settings restored</translation>
    </message>
    <message numerus="yes">
        <source>%n 次發送中有 %1 次符合</source>
        <translation>
            <numerusform>%1 of %n send matched</numerusform>
            <numerusform>%1 of %n sends matched</numerusform>
        </translation>
    </message>
    <message>
        <source>已送出，不需要回覆</source>
        <translation>sent, no reply expected</translation>
    </message>
    <message numerus="yes">
        <source>%n 次發送已送出</source>
        <translation>
            <numerusform>%n send went out</numerusform>
            <numerusform>%n sends went out</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommissioningSheet</name>
    <message>
        <source>%1（無此項目）</source>
        <translation>%1 (no such entry)</translation>
    </message>
    <message>
        <source>→ %1（未使用）</source>
        <translation>→ %1 (not in use)</translation>
    </message>
    <message>
        <source>時間值 %1</source>
        <translation>Time value %1</translation>
    </message>
    <message>
        <source>讀取值 + %1</source>
        <translation>Read value + %1</translation>
    </message>
    <message>
        <source>讀取值 - %1</source>
        <translation>Read value - %1</translation>
    </message>
    <message>
        <source>%1, ID %2, 迴路 %3</source>
        <translation>%1, ID %2, loops %3</translation>
    </message>
    <message>
        <source>型號</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>設備識別</source>
        <translation>Device identity</translation>
    </message>
    <message>
        <source>LED 單元 %1</source>
        <translation>LED unit %1</translation>
    </message>
    <message>
        <source>傳輸設定</source>
        <translation>Transfer settings</translation>
    </message>
    <message>
        <source>1 ON / OFF / 2 ON</source>
        <translation>1 ON / OFF / 2 ON</translation>
    </message>
    <message>
        <source>進階檔</source>
        <translation>Advanced file</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>編號</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>TX (n)</source>
        <translation>TX (n)</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>連結</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>排程</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>延遲</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>測試 ✓</source>
        <translation>Test ✓</translation>
    </message>
    <message>
        <source>備註</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>（沒有使用中的項目）</source>
        <translation>(no entries in use)</translation>
    </message>
    <message>
        <source>「—」：欄位空白（檔案中為 FF）或沒有設定。</source>
        <translation>“—”: the field is blank (FF in the file) or not set.</translation>
    </message>
    <message>
        <source>TX (n)：鍵盤送出的位元組（十六進位），第一個（粗體）是計數 n，其後是 n 個位元組；「！」表示計數與其後的位元組數不符。RX1、RX2：預期的回覆，不含計數。</source>
        <translation>TX (n): the bytes the keypad sends (hex); the first (bold) is the count n, then come n bytes; “！” means the count differs from the number of bytes after it. RX1, RX2: the expected replies, without their count.</translation>
    </message>
    <message>
        <source>「“…”」：位元組的 ASCII 字元；「·」是無法顯示為字元的位元組（例如 0D）。</source>
        <translation>“…” in quotes: the bytes as ASCII characters; “·” is a byte that has no character to show (e.g. 0D).</translation>
    </message>
    <message>
        <source>連結、排程、延遲：「→ N 名稱」是所連結的項目；%1。「（未使用）」：該項目未使用；「（無此項目）」：值為 0 或大於 63，不指向任何項目。</source>
        <translation>Links, Schedule, Delay: “→ N name” is the linked entry; %1. “(not in use)”: that entry is not in use; “(no such entry)”: the value is 0 or above 63 and points to no entry.</translation>
    </message>
    <message>
        <source>時間值：排程、延遲時間欄位中的數值（0–254），單位未載明。</source>
        <translation>Time value: the number in the schedule or delay time field (0–254); its unit is not stated.</translation>
    </message>
    <message>
        <source>格式：鮑率、資料位元、檢查（N 無、O 奇數、E 偶數）、停止位元，例如 9600 8N1。「? (n)」：清單以外的值 n。</source>
        <translation>Format: baud rate, data bits, parity (N none, O odd, E even), stop bits, e.g. 9600 8N1. “? (n)”: a value n outside the list.</translation>
    </message>
    <message>
        <source>測試 ✓：現場測試正常後在 □ 內打勾；備註：現場記錄。</source>
        <translation>Test ✓: tick the □ once the entry worked on site; Notes: remarks made on site.</translation>
    </message>
    <message>
        <source>說明</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>現場簽核</source>
        <translation>Sign-off on site</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>鍵盤序號</source>
        <translation>Keypad serial no.</translation>
    </message>
    <message>
        <source>技術人員</source>
        <translation>Technician</translation>
    </message>
    <message>
        <source>載入日期</source>
        <translation>Load date</translation>
    </message>
    <message>
        <source>簽名</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>KSV R-7B52K 設定表&#x3000;檔案：%1&#x3000;SHA-256：%2（有未儲存的變更，與磁碟上的檔案不同）</source>
        <translation>KSV R-7B52K commissioning sheet   File: %1   SHA-256: %2 (unsaved changes, differs from the file on disk)</translation>
    </message>
    <message>
        <source>KSV R-7B52K 設定表&#x3000;檔案：%1&#x3000;SHA-256：%2</source>
        <translation>KSV R-7B52K commissioning sheet   File: %1   SHA-256: %2</translation>
    </message>
    <message>
        <source>型號：%1&#x3000;程式版本：%2&#x3000;列印日期：%3</source>
        <translation>Model: %1   Program version: %2   Printed: %3</translation>
    </message>
    <message>
        <source>設備設定</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>按鍵配置（%1 鍵）</source>
        <translation>Key layout (%1 keys)</translation>
    </message>
    <message>
        <source>使用中的項目</source>
        <translation>Entries in use</translation>
    </message>
    <message>
        <source>第 %1 / %2 頁</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>KSV R-7B52K 設定表 %1</source>
        <translation>KSV R-7B52K commissioning sheet %1</translation>
    </message>
    <message>
        <source>無法寫入 PDF 檔案「%1」</source>
        <translation>Cannot write the PDF file “%1”</translation>
    </message>
    <message numerus="yes">
        <source>計數 %1，其後 %n 個位元組</source>
        <translation>
            <numerusform>count %1, %n byte follows</numerusform>
            <numerusform>count %1, %n bytes follow</numerusform>
        </translation>
    </message>
    <message>
        <source>無法寫入 PDF 檔案「%1」：%2</source>
        <translation>Cannot write the PDF file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>ConsoleEngine</name>
    <message>
        <source>测试数据正确     </source>
        <translation>Test data correct</translation>
    </message>
</context>
<context>
    <name>EditorHelp</name>
    <message>
        <source>Try &apos;r7b52k-editor --help&apos;.</source>
        <translation>Try &apos;r7b52k-editor --help&apos;.</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--lang must be en or zh_TW, not &apos;%1&apos;</source>
        <translation>--lang must be en or zh_TW, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>only one project file can be opened</source>
        <translation>only one project file can be opened</translation>
    </message>
    <message>
        <source>empty file name</source>
        <translation>empty file name</translation>
    </message>
    <message>
        <source>Usage: r7b52k-editor [OPTION]... [FILE.kpx]
Configuration editor for the KSV R-7B52K programmable RS-232 keypad.

With FILE.kpx the editor starts with that project open, as &quot;開啟舊檔(&amp;O)&quot; would open it.

  -h, --help         show this help and exit
  -V, -v, --version  show the version and exit
      --lang LANG    the language of the texts: zh_TW (Traditional Chinese) or en
                     (English); without it, the choice made in the menu &quot;設定(&amp;S)&quot;,
                     &quot;語言 / Language&quot;, else zh_TW. The locale never changes it.

Qt&apos;s standard options (for example -platform, -style) are accepted as well.
The serial port COMn is /dev/ttyS&lt;n-1&gt; unless the environment variable KPX_COM&lt;n&gt;
names another device (for example KPX_COM1=/dev/ttyUSB0).
The same projects without the window: r7b52k-cli(1); a simulated keypad: r7b52k-sim(1).
</source>
        <translation>Usage: r7b52k-editor [OPTION]... [FILE.kpx]
Configuration editor for the KSV R-7B52K programmable RS-232 keypad.

With FILE.kpx the editor starts with that project open, as &quot;&amp;Open...&quot; would open it.

  -h, --help         show this help and exit
  -V, -v, --version  show the version and exit
      --lang LANG    the language of the texts: zh_TW (Traditional Chinese) or en
                     (English); without it, the choice made in the menu &quot;&amp;Settings&quot;,
                     &quot;語言 / Language&quot;, else zh_TW. The locale never changes it.

Qt&apos;s standard options (for example -platform, -style) are accepted as well.
The serial port COMn is /dev/ttyS&lt;n-1&gt; unless the environment variable KPX_COM&lt;n&gt;
names another device (for example KPX_COM1=/dev/ttyUSB0).
The same projects without the window: r7b52k-cli(1); a simulated keypad: r7b52k-sim(1).
</translation>
    </message>
</context>
<context>
    <name>EntryFields</name>
    <message>
        <source>無 (None)</source>
        <translation>None</translation>
    </message>
    <message>
        <source>奇數 (Odd)</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶數 (Even)</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>一次碼</source>
        <translation>Single code</translation>
    </message>
    <message>
        <source>%1ms連續碼</source>
        <translation>%1 ms repeat</translation>
    </message>
    <message>
        <source>無</source>
        <translation>None</translation>
    </message>
    <message>
        <source>一 ON</source>
        <translation>1 ON</translation>
    </message>
    <message>
        <source>一 OFF</source>
        <translation>1 OFF</translation>
    </message>
    <message>
        <source>二 ON</source>
        <translation>2 ON</translation>
    </message>
    <message>
        <source>二 OFF</source>
        <translation>2 OFF</translation>
    </message>
    <message>
        <source>一 ON 二 OFF</source>
        <translation>1 ON 2 OFF</translation>
    </message>
    <message>
        <source>一 OFF 二 ON</source>
        <translation>1 OFF 2 ON</translation>
    </message>
    <message>
        <source>連動式 ON</source>
        <translation>Linked ON</translation>
    </message>
    <message>
        <source>連動式 OFF</source>
        <translation>Linked OFF</translation>
    </message>
    <message>
        <source>接觸式</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>正反式</source>
        <translation>Fwd/Rev</translation>
    </message>
    <message>
        <source>開關式</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>啟動</source>
        <translation>On</translation>
    </message>
    <message>
        <source>同步燈</source>
        <translation>In sync</translation>
    </message>
    <message>
        <source>反向燈</source>
        <translation>Inverted</translation>
    </message>
    <message>
        <source>1 x 3 按鍵</source>
        <translation>1 x 3 keys</translation>
    </message>
    <message>
        <source>2 x 3 按鍵</source>
        <translation>2 x 3 keys</translation>
    </message>
    <message>
        <source>2 x 4 按鍵</source>
        <translation>2 x 4 keys</translation>
    </message>
    <message>
        <source>3 x 3 按鍵</source>
        <translation>3 x 3 keys</translation>
    </message>
    <message>
        <source>3 x 4 按鍵</source>
        <translation>3 x 4 keys</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>名稱</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>發射方式</source>
        <translation>Send mode</translation>
    </message>
    <message>
        <source>繼電器</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>鮑率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>同位元</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>資料位元</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>停止位元</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>選項</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>讀取值</source>
        <translation>Read value</translation>
    </message>
    <message>
        <source>RX1 連結</source>
        <translation>RX1 link</translation>
    </message>
    <message>
        <source>RX2 連結</source>
        <translation>RX2 link</translation>
    </message>
    <message>
        <source>排程時間</source>
        <translation>Schedule time</translation>
    </message>
    <message>
        <source>排程連結</source>
        <translation>Schedule link</translation>
    </message>
    <message>
        <source>延遲連結</source>
        <translation>Delay link</translation>
    </message>
    <message>
        <source>延遲時間</source>
        <translation>Delay time</translation>
    </message>
    <message>
        <source>記錄索引</source>
        <translation>Record index</translation>
    </message>
    <message>
        <source>裝置區塊</source>
        <translation>Device block</translation>
    </message>
    <message>
        <source>識別碼</source>
        <translation>Identity</translation>
    </message>
    <message>
        <source>版面</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>LED 單元 %1 型號</source>
        <translation>LED unit %1 model</translation>
    </message>
    <message>
        <source>LED 單元 %1 ID</source>
        <translation>LED unit %1 ID</translation>
    </message>
    <message>
        <source>LED 單元 %1 迴路</source>
        <translation>LED unit %1 loop</translation>
    </message>
    <message>
        <source>按鍵鎖</source>
        <translation>Key lock</translation>
    </message>
    <message>
        <source>LED 功能</source>
        <translation>LED function</translation>
    </message>
    <message>
        <source>LED 顯示</source>
        <translation>LED display</translation>
    </message>
    <message>
        <source>DI 模式</source>
        <translation>DI contact mode</translation>
    </message>
    <message>
        <source>型號名稱</source>
        <translation>Model name</translation>
    </message>
    <message>
        <source>設定區 1 ON</source>
        <translation>Settings block 1 ON</translation>
    </message>
    <message>
        <source>設定區 OFF</source>
        <translation>Settings block OFF</translation>
    </message>
    <message>
        <source>設定區 2 ON</source>
        <translation>Settings block 2 ON</translation>
    </message>
    <message>
        <source>進階檔</source>
        <translation>Advanced file</translation>
    </message>
    <message>
        <source>型號標籤</source>
        <translation>Model tag</translation>
    </message>
    <message>
        <source>(不在清單中: %1)</source>
        <translation>(not in the list: %1)</translation>
    </message>
    <message>
        <source>使用中</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>未使用</source>
        <translation>Not in use</translation>
    </message>
</context>
<context>
    <name>EntrySerialDialog</name>
    <message>
        <source>请选择鲍率</source>
        <translation>Please choose a baud rate</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>EntryTexts</name>
    <message>
        <source>連結值 N 指第 N 號按鍵 (記錄索引 N−1)</source>
        <translation>link value N is entry N (record index N−1)</translation>
    </message>
</context>
<context>
    <name>KeyboardPicker</name>
    <message>
        <source>ASCII鍵盤設定</source>
        <translation>ASCII keyboard</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>下次啟動時套用</source>
        <translation>Applies at the next start</translation>
    </message>
</context>
<context>
    <name>LoadDialog</name>
    <message>
        <source>硬體裝置連接中...</source>
        <translation>Connecting to the keypad...</translation>
    </message>
    <message>
        <source>硬體設備連線中...</source>
        <translation>Connecting to the keypad...</translation>
    </message>
    <message>
        <source>載入中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>介面設備無回應，請依下列步驟檢查...
1. 確認設備電源啟動進入載入狀態動作是否正確
2. 確認設備與電腦之連結線是否正確
3. 確認連接埠設定是否正確
4. 動作確定無誤請重新執行載入動作
5. 以上動作皆無效請聯絡廠商處理</source>
        <translation>The keypad does not answer. Please check:
1. Is the keypad on and in load mode?
2. Is the cable to the computer right?
3. Are the port settings right?
4. If all is right, run the load again.
5. If nothing helps, call your supplier.</translation>
    </message>
    <message>
        <source>載入成功</source>
        <translation>Load complete</translation>
    </message>
    <message>
        <source>版本錯誤!!</source>
        <translation>Wrong device identity!</translation>
    </message>
    <message>
        <source>載入失敗!!</source>
        <translation>Load failed!</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>檔案(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>開新檔案(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>開啟舊檔(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>儲存檔案(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;COM</source>
        <translation>&amp;COM</translation>
    </message>
    <message>
        <source>轉換為...(&amp;T)</source>
        <translation>Convert &amp;to...</translation>
    </message>
    <message>
        <source>載入(&amp;L)</source>
        <translation>&amp;Load</translation>
    </message>
    <message>
        <source>版本(&amp;V)</source>
        <translation>&amp;Version</translation>
    </message>
    <message>
        <source>清除資料</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>改變鮑率</source>
        <translation>Change baud rate</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>貼上</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>改變名稱</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>按鍵區</source>
        <translation>Key area</translation>
    </message>
    <message>
        <source>連結區</source>
        <translation>Link area</translation>
    </message>
    <message>
        <source>傳輸設定</source>
        <translation>Transfer settings</translation>
    </message>
    <message>
        <source>鮑率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>檢查</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>資料</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>繼電器設定</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>鎖定時間</source>
        <translation>Lock time</translation>
    </message>
    <message>
        <source>排程設定</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>延遲執行</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>連結</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>進階檔已開啟</source>
        <translation>Advanced file opened</translation>
    </message>
    <message>
        <source>檔案已開啟</source>
        <translation>File opened</translation>
    </message>
    <message>
        <source>列印/匯出 PDF...(&amp;P)</source>
        <translation>&amp;Print / Export PDF...</translation>
    </message>
    <message>
        <source>檢查專案(&amp;K)</source>
        <translation>Chec&amp;k project</translation>
    </message>
    <message>
        <source>進階設定</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>16進制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>歡迎使用瀏覽器造訪 www.ksv-tech.com.tw</source>
        <translation>Visit www.ksv-tech.com.tw in your browser</translation>
    </message>
    <message>
        <source>取得本公司產品的最新資訊。</source>
        <translation>for the latest news on our products.</translation>
    </message>
    <message>
        <source>KSV Technology Co., Ltd. 版權所有</source>
        <translation>KSV Technology Co., Ltd. All rights reserved.</translation>
    </message>
    <message>
        <source>版本資訊</source>
        <translation>About</translation>
    </message>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>連接埠已關閉，請先在「設定」的 COM 選單中選擇連接埠。</source>
        <translation>The port is closed. Choose a port in the COM menu under &quot;Settings&quot; first.</translation>
    </message>
    <message>
        <source>找不到含繁體中文字形的字型：設定表上的名稱與標籤將無法閱讀。請先安裝中文字型再列印。</source>
        <translation>No font with Traditional Chinese characters was found: the names and labels on the commissioning sheet will be unreadable. Install a Chinese font before printing.</translation>
    </message>
    <message>
        <source>列印/匯出 PDF</source>
        <translation>Print / Export PDF</translation>
    </message>
    <message>
        <source>無法列印設定表：%1</source>
        <translation>Cannot print the commissioning sheet: %1</translation>
    </message>
    <message>
        <source>編輯(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>復原(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>重做(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>資料夾</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>a FIFO</translation>
    </message>
    <message>
        <source>字元裝置</source>
        <translation>a character device</translation>
    </message>
    <message>
        <source>區塊裝置</source>
        <translation>a block device</translation>
    </message>
    <message>
        <source>通訊端</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>特殊檔案</source>
        <translation>a special file</translation>
    </message>
    <message>
        <source>不是一般檔案（%1）</source>
        <translation>not a regular file (%1)</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>帳號</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>密碼</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PortDiagnostics</name>
    <message>
        <source>無法開啟 COM 連接埠</source>
        <translation>Cannot open the COM port</translation>
    </message>
</context>
<context>
    <name>PortMessages</name>
    <message>
        <source>連接埠 %1 是虛擬終端機，沒有實體線路：所選的 %2 不會套用到線路上。</source>
        <translation>Port %1 is a virtual terminal without a physical line: the chosen %2 does not reach a line.</translation>
    </message>
    <message>
        <source>Can&apos;t open %1!</source>
        <translation>Can&apos;t open %1!</translation>
    </message>
    <message>
        <source>Can&apos;t Create Watch Thread!</source>
        <translation>Can&apos;t create the watch thread!</translation>
    </message>
    <message>
        <source>Failed to create event for thread!</source>
        <translation>Failed to create the thread&apos;s event!</translation>
    </message>
    <message>
        <source>原因：沒有開啟 %1 的權限（裝置屬於群組 %2）。
處理：請執行 sudo usermod -aG %2 $USER 將使用者加入該群組，登出後再登入。</source>
        <translation>Cause: no permission to open %1 (the device belongs to group %2).
Fix: run sudo usermod -aG %2 $USER to add the user to that group, then log out and in again.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1（PID %2）</source>
        <translation>%1 (PID %2)</translation>
    </message>
    <message>
        <source>原因：%1 正由其他程式使用中。
處理：請關閉使用此連接埠的程式後再試。</source>
        <translation>Cause: %1 is in use by another program.
Fix: close the program that uses this port and try again.</translation>
    </message>
    <message>
        <source>原因：%1 正由其他程式使用中：%2。
處理：請關閉該程式後再試。</source>
        <translation>Cause: %1 is in use by another program: %2.
Fix: close that program and try again.</translation>
    </message>
    <message>
        <source>原因：找不到裝置 %1（未連接或已拔除）。
處理：請接上轉接器後再選擇連接埠；目前沒有偵測到任何連接埠。</source>
        <translation>Cause: device %1 not found (not connected or unplugged).
Fix: connect the adapter, then choose the port again; no port is detected at the moment.</translation>
    </message>
    <message>
        <source>原因：找不到裝置 %1（未連接或已拔除）。
處理：請接上轉接器，或改選目前的連接埠：%2。</source>
        <translation>Cause: device %1 not found (not connected or unplugged).
Fix: connect the adapter, or choose a port that is present: %2.</translation>
    </message>
    <message>
        <source>原因：%1 不是序列埠裝置。
處理：請選擇序列埠裝置，例如 /dev/ttyUSB0。</source>
        <translation>Cause: %1 is not a serial port device.
Fix: choose a serial port device, e.g. /dev/ttyUSB0.</translation>
    </message>
    <message>
        <source>原因：%1 不支援所選的傳輸設定。
處理：請改用其他鮑率、資料位元、同位檢查或停止位元。</source>
        <translation>Cause: %1 does not support the chosen transfer settings.
Fix: choose another baud rate, data bits, parity or stop bits.</translation>
    </message>
    <message>
        <source>原因：%1 的驅動程式沒有採用所選的設定：要求 %2，實際為 %3。
處理：請改用此轉接器支援的鮑率與資料格式，或換用其他轉接器。</source>
        <translation>Cause: the driver of %1 did not take the chosen settings: asked for %2, got %3.
Fix: choose a baud rate and data format this adapter supports, or use another adapter.</translation>
    </message>
    <message>
        <source>原因：無法啟動接收執行緒（%1）。
處理：請關閉其他程式以釋放系統資源後再試。</source>
        <translation>Cause: the receive thread cannot be started (%1).
Fix: close other programs to free system resources and try again.</translation>
    </message>
    <message>
        <source>原因：%1 輸入輸出錯誤（%2）。
處理：請檢查連接線與轉接器，重新插上後再選擇連接埠。</source>
        <translation>Cause: input/output error on %1 (%2).
Fix: check the cable and the adapter, plug it in again, then choose the port again.</translation>
    </message>
    <message>
        <source>連接埠 %1 已中斷連線（轉接器已拔除或裝置已關閉），連接埠已關閉。
請重新接上後，在「設定」的 COM 選單中再次選擇連接埠。</source>
        <translation>Port %1 was disconnected (adapter unplugged or device switched off); the port is closed.
Reconnect it, then choose the port again in the COM menu under &quot;Settings&quot;.</translation>
    </message>
    <message>
        <source>%1：虛擬終端機保留 %2，而非所要求的 %3；線路依另一端的設定運作。</source>
        <translation>%1: a pseudo-terminal keeps %2, not %3 as asked; the line runs as the far end sets it.</translation>
    </message>
</context>
<context>
    <name>ProjectCheck</name>
    <message>
        <source>第 %1 個位元組</source>
        <translation>byte %1</translation>
    </message>
    <message>
        <source>第 %1–%2 個位元組</source>
        <translation>bytes %1–%2</translation>
    </message>
    <message>
        <source>%1 位元組數 %2 (%3) 超過 %4%5</source>
        <translation>%1 count %2 (%3) exceeds %4%5</translation>
    </message>
    <message>
        <source>%1 位元組數為 %2，但%3是空的 (FF)，會送出 FF</source>
        <translation>%1 count is %2, with %3 left empty (FF); FF is sent</translation>
    </message>
    <message>
        <source>%1 位元組數為 %2，但%3還有值，不會送出</source>
        <translation>%1 count is %2, with values in %3 beyond it; they are not sent</translation>
    </message>
    <message>
        <source>：選項 %1 的第二組 TX 由格 %2 開始</source>
        <translation>: with option %1 the second TX starts at cell %2</translation>
    </message>
    <message>
        <source>第二組 TX</source>
        <translation>second TX</translation>
    </message>
    <message>
        <source>：TX 只到格 45</source>
        <translation>: TX ends at cell 45</translation>
    </message>
    <message>
        <source>傳輸格式是空的 (FF)，不知用何種鮑率與格式送出</source>
        <translation>serial format is empty (FF): no baud rate or format to send with</translation>
    </message>
    <message>
        <source>讀取值 %1 只在選項 4 或 5 時使用，但選項是 %2</source>
        <translation>read value %1 is used only with option 4 or 5, but the option is %2</translation>
    </message>
    <message>
        <source>記錄索引 (位元組 2) 是 %1，應為 %2</source>
        <translation>record index (byte 2) is %1, should be %2</translation>
    </message>
    <message>
        <source>%1: %2 %3 不指向任何按鍵 (有效值 1–63)</source>
        <translation>%1: %2 %3 points to no entry (valid values 1–63)</translation>
    </message>
    <message>
        <source>%1: %2 %3 指向按鍵 %4，該按鍵未使用</source>
        <translation>%1: %2 %3 points to entry %4, which is not in use</translation>
    </message>
    <message>
        <source>裝置設定: %1 的值 %2 不在清單中 (%3)</source>
        <translation>Device settings: %1 value %2 is not in the list (%3)</translation>
    </message>
    <message>
        <source>%1: TX 與%2相同，兩個按鍵或輸入送出同一字串</source>
        <translation>%1: TX same as %2; two keys or inputs send the same string</translation>
    </message>
    <message>
        <source>%1: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它</source>
        <translation>%1: in use, but not a key of the layout, not one of the four inputs, and no reachable entry links to it by RX1, RX2, schedule or delay</translation>
    </message>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>傳輸格式</source>
        <translation>serial format</translation>
    </message>
    <message>
        <source>LED 單元 1</source>
        <translation>LED unit 1</translation>
    </message>
    <message>
        <source>LED 單元 2</source>
        <translation>LED unit 2</translation>
    </message>
    <message>
        <source>LED 單元 3</source>
        <translation>LED unit 3</translation>
    </message>
    <message>
        <source>LED 單元 4</source>
        <translation>LED unit 4</translation>
    </message>
    <message>
        <source>按鍵 %1</source>
        <translation>entry %1</translation>
    </message>
    <message>
        <source>按鍵 %1「%2」</source>
        <translation>entry %1 &quot;%2&quot;</translation>
    </message>
    <message numerus="yes">
        <source>%1 的位元組數是空的 (FF)，但有 %n 個位元組，不會送出</source>
        <translation>
            <numerusform>%1 count is empty (FF) but %n byte follows; it is not sent</numerusform>
            <numerusform>%1 count is empty (FF) but %n bytes follow; they are not sent</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 的值 %2 不在清單中 (%3)</source>
        <translation>%1 value %2 is not in the list (%3)</translation>
    </message>
    <message>
        <source>%1: 使用中，但 TX 是空的，按下時不送出任何位元組</source>
        <translation>%1: in use, but its TX is empty; pressing it sends no bytes</translation>
    </message>
    <message numerus="yes">
        <source>檔案在專案的 %1 個位元組之後還有 %n 個位元組，不會讀取</source>
        <translation>
            <numerusform>the file has %n byte after the project&apos;s %1 bytes, which is not read</numerusform>
            <numerusform>the file has %n bytes after the project&apos;s %1 bytes, which are not read</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProjectCommands</name>
    <message>
        <source>儲存</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清除資料</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>貼上</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>改變名稱</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>DI 接點設定</source>
        <translation>DI contact mode</translation>
    </message>
    <message>
        <source>傳輸設定</source>
        <translation>Transfer settings</translation>
    </message>
    <message>
        <source>進階設定</source>
        <translation>Advanced settings</translation>
    </message>
    <message>
        <source>改變鮑率</source>
        <translation>Change baud rate</translation>
    </message>
    <message>
        <source>按鍵配置</source>
        <translation>Key layout</translation>
    </message>
    <message>
        <source>轉換</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>1 ON / OFF / 2 ON</source>
        <translation>1 ON / OFF / 2 ON</translation>
    </message>
</context>
<context>
    <name>ProjectDiff</name>
    <message>
        <source>「%1」</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>其他位元組</source>
        <translation>other bytes</translation>
    </message>
    <message>
        <source>(位元組數 %1) </source>
        <translation>(count %1) </translation>
    </message>
    <message>
        <source>第二組 TX</source>
        <translation>second TX</translation>
    </message>
    <message>
        <source>%1 (副本 %2)</source>
        <translation>%1 (copy %2)</translation>
    </message>
    <message>
        <source>否</source>
        <translation>no</translation>
    </message>
    <message>
        <source>是</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>(值 %1)</source>
        <translation>(value %1)</translation>
    </message>
    <message>
        <source>按鍵 %1</source>
        <translation>entry %1</translation>
    </message>
    <message>
        <source>數值 (全部記錄)</source>
        <translation>values (all records)</translation>
    </message>
    <message>
        <source>裝置設定</source>
        <translation>device settings</translation>
    </message>
    <message>
        <source>傳輸設定</source>
        <translation>transfer settings</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>file</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>發現未儲存的專案「%1」，是否恢復?</source>
        <translation>Unsaved project “%1” found. Restore it?</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>%1 (未驗證)</source>
        <translation>%1 (unverified)</translation>
    </message>
    <message>
        <source>發現損毀的復原檔「%1」</source>
        <translation>Found a damaged recovery file “%1”</translation>
    </message>
    <message>
        <source>專案檔案: %1</source>
        <translation>Project file: %1</translation>
    </message>
    <message>
        <source>(未命名)</source>
        <translation>(untitled)</translation>
    </message>
    <message>
        <source>寫入時間: %1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>無法移動復原檔「%1」。</source>
        <translation>Cannot move the recovery file “%1”.</translation>
    </message>
    <message>
        <source>其中沒有可讀取的專案，復原檔已移至「%1」。</source>
        <translation>It holds no readable project; the recovery file was moved to “%1”.</translation>
    </message>
    <message>
        <source>是否仍要開啟其中的專案 (未驗證)? 選「否」則將復原檔移至「%1」。</source>
        <translation>Open the project it holds anyway (unverified)? “No” moves the recovery file to “%1”.</translation>
    </message>
    <message>
        <source>復原檔中的專案無法開啟，復原檔已移至「%1」。</source>
        <translation>The project in the recovery file cannot be opened; the recovery file was moved to “%1”.</translation>
    </message>
</context>
<context>
    <name>TestConsole</name>
    <message>
        <source>测试-回传资料</source>
        <translation>Test - Reply data</translation>
    </message>
    <message>
        <source>鲍率  </source>
        <translation>Baud rate  </translation>
    </message>
    <message>
        <source>按键  </source>
        <translation>Entry  </translation>
    </message>
    <message>
        <source>RX  </source>
        <translation>RX  </translation>
    </message>
    <message>
        <source>TX  </source>
        <translation>TX  </translation>
    </message>
    <message>
        <source>更改鲍率</source>
        <translation>Change baud rate</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>kpx::CellGridView</name>
    <message>
        <source>鮑率 </source>
        <translation>Baud rate </translation>
    </message>
    <message>
        <source>按鍵數位:     </source>
        <translation>Entry no.: </translation>
    </message>
    <message>
        <source>TX輸出設定欄位:      </source>
        <translation>TX output: </translation>
    </message>
    <message>
        <source>發射方式</source>
        <translation>Send mode</translation>
    </message>
    <message>
        <source>讀取值設定</source>
        <translation>Read value</translation>
    </message>
    <message>
        <source>RX回傳設定欄位:      </source>
        <translation>RX reply: </translation>
    </message>
    <message>
        <source>時間 </source>
        <translation>Time </translation>
    </message>
    <message>
        <source>按鍵</source>
        <translation>Entry</translation>
    </message>
    <message>
        <source>排程設定:    </source>
        <translation>Schedule: </translation>
    </message>
    <message>
        <source>發</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>結果:  </source>
        <translation>Result: </translation>
    </message>
</context>
<context>
    <name>kpx::FileController</name>
    <message>
        <source>無法儲存檔案「%1」：%2
專案尚未儲存，原有的檔案未被更動。</source>
        <translation>Cannot save the file &quot;%1&quot;: %2
The project is not saved; the existing file was not changed.</translation>
    </message>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>檔案「%1」已存在，是否覆蓋?</source>
        <translation>The file &quot;%1&quot; already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>檔案「%1」已被其他程式修改，是否覆蓋?</source>
        <translation>The file &quot;%1&quot; was changed by another program. Overwrite it?</translation>
    </message>
    <message>
        <source>無法讀取檔案「%1」。
目前的專案保持不變。</source>
        <translation>Cannot read the file &quot;%1&quot;.
The current project is unchanged.</translation>
    </message>
    <message>
        <source>版本錯誤，請檢查檔案版本。</source>
        <translation>Wrong version. Check the version of the file.</translation>
    </message>
    <message>
        <source>是否儲存變更?</source>
        <translation>Save changes?</translation>
    </message>
    <message numerus="yes">
        <source>檔案「%1」太短 (%n 位元組)，不是完整的專案檔案。
目前的專案保持不變。</source>
        <translation>
            <numerusform>The file &quot;%1&quot; is too short (%n byte) to be a complete project file.
The current project is unchanged.</numerusform>
            <numerusform>The file &quot;%1&quot; is too short (%n bytes) to be a complete project file.
The current project is unchanged.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kpx::KeyAreaView</name>
    <message>
        <source>DI 接點設定</source>
        <translation>DI contact mode</translation>
    </message>
</context>
<context>
    <name>kpx::PortDiscoveryMenu</name>
    <message>
        <source>其他連接埠...</source>
        <translation>Other port...</translation>
    </message>
    <message>
        <source>請輸入連接埠的裝置路徑（例如 /dev/ttyUSB0）：</source>
        <translation>Enter the device path of the port (e.g. /dev/ttyUSB0):</translation>
    </message>
    <message>
        <source>其他連接埠</source>
        <translation>Other port</translation>
    </message>
</context>
<context>
    <name>kpx::ProjectCheckDialog</name>
    <message>
        <source>檢查專案</source>
        <translation>Check project</translation>
    </message>
    <message>
        <source>嚴重度</source>
        <translation>Severity</translation>
    </message>
    <message>
        <source>按鍵</source>
        <translation>Entry</translation>
    </message>
    <message>
        <source>欄位</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>說明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>裝置設定</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>沒有發現問題</source>
        <translation>No problems found</translation>
    </message>
    <message>
        <source>%1 個錯誤，%2 個警告</source>
        <translation>Errors: %1, warnings: %2</translation>
    </message>
</context>
<context>
    <name>kpx::QtUserPrompts</name>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不儲存</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>恢復</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>捨棄</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>儲存</source>
        <comment>store the entry</comment>
        <translation>Store</translation>
    </message>
    <message>
        <source>不儲存</source>
        <comment>store the entry</comment>
        <translation>Don&apos;t store</translation>
    </message>
</context>
<context>
    <name>kpx::RecordController</name>
    <message>
        <source>名稱中有 Big5 (code page 950) 無法表示的字元，名稱未儲存。請修改後再按 Enter。</source>
        <translation>The name has characters that Big5 (code page 950) cannot hold; the name was not stored. Change it and press Enter again.</translation>
    </message>
    <message>
        <source>「%1」的數值必須在 0 至 255 之間，資料未儲存。請修正後再按「儲存」。</source>
        <translation>The value of &quot;%1&quot; must be between 0 and 255; the data was not stored. Correct it and press &quot;Store&quot;.</translation>
    </message>
    <message>
        <source>總位元組數錯誤，請輸入正確的數值</source>
        <translation>Wrong total byte count. Enter the correct number.</translation>
    </message>
    <message>
        <source>錯誤</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>「%1」的內容不是十六進位數值 (00 至 FF)，資料未儲存。請修正後再按「儲存」。</source>
        <translation>&quot;%1&quot; is not a hex value (00 to FF); the data was not stored. Correct it and press &quot;Store&quot;.</translation>
    </message>
    <message>
        <source>按鍵 %1 尚未儲存，是否儲存?</source>
        <translation>Entry %1 is not stored. Store it?</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>確定要清除按鍵資料?</source>
        <translation>Clear the entry&apos;s data?</translation>
    </message>
    <message>
        <source>目標按鍵已有資料存在，是否覆蓋?</source>
        <translation>The target entry already has data. Overwrite it?</translation>
    </message>
</context>
<context>
    <name>kpx::SerialSettingsForm</name>
    <message>
        <source>鲍率设定</source>
        <translation>Baud rate settings</translation>
    </message>
    <message>
        <source>鲍率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>检查</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>资料</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>无(None)</source>
        <translation>None</translation>
    </message>
    <message>
        <source>奇数(Odd)</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶数(Even)</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>8 bits</source>
        <translation>8 bits</translation>
    </message>
    <message>
        <source>7 bits</source>
        <translation>7 bits</translation>
    </message>
    <message>
        <source>2 bits</source>
        <translation>2 bits</translation>
    </message>
    <message>
        <source>1 bit</source>
        <translation>1 bit</translation>
    </message>
    <message>
        <source>储存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kpx::TestSendController</name>
    <message>
        <source>無效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>TX 送完後 %1 毫秒內沒有收到任何位元組；回寫數值需要 9 個位元組，未回寫。</source>
        <translation>No byte came within %1 ms after the TX had left the line; writing the value back takes 9 bytes, nothing was written back.</translation>
    </message>
    <message>
        <source>%1（第 %2 毫秒）</source>
        <translation>%1 (at %2 ms)</translation>
    </message>
    <message numerus="yes">
        <source>TX 送完後 %1 毫秒內收到 %n 個位元組：%2；回寫數值需要 9 個位元組，未回寫。</source>
        <translation>
            <numerusform>%n byte came within %1 ms after the TX had left the line: %2; writing the value back takes 9 bytes, nothing was written back.</numerusform>
            <numerusform>%n bytes came within %1 ms after the TX had left the line: %2; writing the value back takes 9 bytes, nothing was written back.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>kpx::monitor::MonitorController</name>
    <message>
        <source>線路監看(&amp;M)...</source>
        <translation>Line &amp;monitor...</translation>
    </message>
    <message>
        <source>連接埠正由線路監看使用，請先停止監看。</source>
        <translation>The port is in use by the line monitor; stop the monitor first.</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>作為按鍵 %1 的 %2</source>
        <translation>As %2 of entry %1</translation>
    </message>
</context>
<context>
    <name>kpx::monitor::MonitorTableModel</name>
    <message>
        <source>%1（續）</source>
        <translation>%1 (cont.)</translation>
    </message>
    <message>
        <source>按鍵 %1 %2</source>
        <translation>entry %1 %2</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>間隔</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>連接埠</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>長度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>十六進位</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>符合</source>
        <translation>Match</translation>
    </message>
</context>
<context>
    <name>kpx::monitor::MonitorWindow</name>
    <message>
        <source>線路監看</source>
        <translation>Line monitor</translation>
    </message>
    <message>
        <source>連接埠</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>鮑率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>資料位元</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>同位元</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>停止位元</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>連接埠 1</source>
        <translation>Port 1</translation>
    </message>
    <message>
        <source>連接埠 2</source>
        <translation>Port 2</translation>
    </message>
    <message>
        <source>無</source>
        <translation>None</translation>
    </message>
    <message>
        <source>奇數</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶數</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>重新列出連接埠</source>
        <translation>List ports again</translation>
    </message>
    <message>
        <source>間隔 (ms)</source>
        <translation>Gap (ms)</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>跟隨最新</source>
        <translation>Follow newest</translation>
    </message>
    <message>
        <source>儲存記錄...</source>
        <translation>Save log...</translation>
    </message>
    <message>
        <source>儲存 CSV...</source>
        <translation>Save CSV...</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>儲存監看記錄</source>
        <translation>Save the monitor log</translation>
    </message>
    <message>
        <source>監看記錄 (*.log *.txt)</source>
        <translation>Monitor logs (*.log *.txt)</translation>
    </message>
    <message>
        <source>無法寫入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>儲存 CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>CSV 檔 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>作為按鍵的 %1</source>
        <translation>As %1 of the entry</translation>
    </message>
    <message>
        <source>作為按鍵 %1 的 %2</source>
        <translation>As %2 of entry %1</translation>
    </message>
    <message>
        <source>請選擇連接埠 %1</source>
        <translation>Choose port %1</translation>
    </message>
    <message>
        <source>連接埠 %1 的鮑率「%2」不是 1 到 %3 的數字</source>
        <translation>The baud rate “%2” of port %1 is not a number from 1 to %3</translation>
    </message>
    <message>
        <source>兩個連接埠是同一個裝置 (%1)</source>
        <translation>The two ports are the same device (%1)</translation>
    </message>
    <message>
        <source>無法開啟 %1：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>監看中：%1</source>
        <translation>Monitoring: %1</translation>
    </message>
    <message>
        <source>%1 已中斷；停止，已收到的區塊都已記下</source>
        <translation>%1 went away; stopped, every block received is recorded</translation>
    </message>
    <message>
        <source>無法建立暫存的監看記錄</source>
        <translation>Cannot create the temporary monitor log</translation>
    </message>
    <message>
        <source>已停止；接收緩衝區已滿，遺失 %1 個位元組</source>
        <translation>Stopped; the receive buffer was full, %1 bytes lost</translation>
    </message>
    <message>
        <source>已停止；%1 個區塊</source>
        <translation>Stopped; %1 blocks</translation>
    </message>
    <message>
        <source>已儲存 %1</source>
        <translation>Saved %1</translation>
    </message>
</context>
</TS>
