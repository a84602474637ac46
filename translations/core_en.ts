<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>Cli</name>
    <message>
        <source>Plays the equipment the keypad talks to, like the editor's test console: prints each block
received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes
answered (the entry's RX1 cells), with the block's keyword: answered, matched-second or
no-match. Within one second after an answer the next block is compared with the entries'
second TX strings and not answered. Runs until Ctrl+C (or SIGTERM, SIGHUP), then closes the
port, gives it back its previous settings and exits 128 + the signal's number.
</source>
        <translation>Plays the equipment the keypad talks to, like the editor's test console: prints each block
received with a timestamp, the entry in use whose TX bytes it matches (or none), and the bytes
answered (the entry's RX1 cells), with the block's keyword: answered, matched-second or
no-match. Within one second after an answer the next block is compared with the entries'
second TX strings and not answered. Runs until Ctrl+C (or SIGTERM, SIGHUP), then closes the
port, gives it back its previous settings and exits 128 + the signal's number.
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
        <source>print JSON Lines on standard output, one object per block
received: time, rx, cut, entry (1..63 or null), answer,
outcome</source>
        <translation>print JSON Lines on standard output, one object per block
received: time, rx, cut, entry (1..63 or null), answer,
outcome</translation>
    </message>
    <message>
        <source>Makes the project file that FILE.json describes ("-" reads standard input); the JSON is the form
`dump` prints, so `dump` then `build` gives the file back byte for byte. A bad value is reported
with its JSON path (e.g. entries[2].send_mode.value) and nothing is written.
</source>
        <translation>Makes the project file that FILE.json describes ("-" reads standard input); the JSON is the form
`dump` prints, so `dump` then `build` gives the file back byte for byte. A bad value is reported
with its JSON path (e.g. entries[2].send_mode.value) and nothing is written.
</translation>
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
"-" writes it to standard output</source>
        <translation>the project file to write (replaced only when the build succeeds);
"-" writes it to standard output</translation>
    </message>
    <message>
        <source>Compares two project files entry by entry and field by field and prints one line per
difference, in words ("按鍵 6: TX 41 → 41 42", "按鍵 9: RX1 連結 9 → 10"): entries put in or
out of use, names, TX, RX1, RX2, send mode, relay, serial format, option, read value, links
and times; the values 1 ON, OFF, 2 ON; the device settings (ID, lock, LED function and display,
LED units, layout); the transfer settings and the file's advanced flag and model tag. Bytes no
field covers come last as "其他位元組" with their offsets in the record, so that every
difference is shown. Prints nothing when the files are equal. Exit 0 when they are equal, 1
when they differ, as diff(1).
</source>
        <translation>Compares two project files entry by entry and field by field and prints one line per
difference, in words ("key 6: TX 41 → 41 42", "key 9: RX1 link 9 → 10"): entries put in or
out of use, names, TX, RX1, RX2, send mode, relay, serial format, option, read value, links
and times; the values 1 ON, OFF, 2 ON; the device settings (ID, lock, LED function and display,
LED units, layout); the transfer settings and the file's advanced flag and model tag. Bytes no
field covers come last as "other bytes" with their offsets in the record, so that every
difference is shown. Prints nothing when the files are equal. Exit 0 when they are equal, 1
when they differ, as diff(1).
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
that is not the entry's own; an entry in use with an empty serial format.
Warnings: RX1, RX2, schedule and delay links to entries not in use or to no entry; one TX
string on two keys or inputs; entries in use that no key of the layout, no input and no link
reaches. Link value N is entry N (record index N−1). Exit 0 without findings, 1 with any.
</source>
        <translation>Checks the project as the keypad will use it and prints one line per finding, then a summary.
Each finding is an error or a warning with a stable keyword (its rule) and says which entry,
which field and why.
Errors: a TX, RX1 or RX2 count against its bytes (empty bytes inside the count, bytes beyond it,
bytes without a count, a count above 45 or 15; with option 1 or 2 the first TX string ends
before the second one at cell 16 or 32); values no list can show (send mode, relay, serial
format, option, device settings); a read value without option 4 or 5; a record index (byte 2)
that is not the entry's own; an entry in use with an empty serial format.
Warnings: RX1, RX2, schedule and delay links to entries not in use or to no entry; one TX
string on two keys or inputs; entries in use that no key of the layout, no input and no link
reaches. Link value N is entry N (record index N−1). Exit 0 without findings, 1 with any.
</translation>
    </message>
    <message>
        <source>one JSON document: {"a", "b", "equal", "changes": [{"section",
"entry", "field", "label", "before", "after", "text"}]};
entry is the entry's number or null</source>
        <translation>one JSON document: {"a", "b", "equal", "changes": [{"section",
"entry", "field", "label", "before", "after", "text"}]};
entry is the entry's number or null</translation>
    </message>
    <message>
        <source>one JSON document: {"file", "errors", "warnings",
"findings": [{"severity", "entry", "field", "rule",
"message"}]}; entry is the entry's number, null for the
device settings</source>
        <translation>one JSON document: {"file", "errors", "warnings",
"findings": [{"severity", "entry", "field", "rule",
"message"}]}; entry is the entry's number, null for the
device settings</translation>
    </message>
    <message>
        <source>Exit codes:
  0    success (load: every keypad took all 64 records; send: every send matched RX1 or RX2)
  1    send: not every send matched, replies came; diff: the files differ; check: findings
  2    usage error
  3    unreadable file, or a project file of another model or version
  4    the port cannot be opened (send, answer: or the line went away)
  5    no answer (load: from the device; send: no reply at all)
  6    load: wrong device identity
  7    load: a record refused twice
  8    build: the JSON does not describe a project
  9    build, sheet: the output file cannot be written
  10   send: the entry is not in use or has no TX bytes
  11   standard output could not be written (a closed pipe, a full disk); the command's own
       failure code, when it failed, comes first
  130  load, send, answer: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP (128 + the
       signal's number), after the frame on the line went out whole; the port's settings restored
</source>
        <translation>Exit codes:
  0    success (load: every keypad took all 64 records; send: every send matched RX1 or RX2)
  1    send: not every send matched, replies came; diff: the files differ; check: findings
  2    usage error
  3    unreadable file, or a project file of another model or version
  4    the port cannot be opened (send, answer: or the line went away)
  5    no answer (load: from the device; send: no reply at all)
  6    load: wrong device identity
  7    load: a record refused twice
  8    build: the JSON does not describe a project
  9    build, sheet: the output file cannot be written
  10   send: the entry is not in use or has no TX bytes
  11   standard output could not be written (a closed pipe, a full disk); the command's own
       failure code, when it failed, comes first
  130  load, send, answer: stopped by Ctrl+C (SIGINT); 143 by SIGTERM, 129 by SIGHUP (128 + the
       signal's number), after the frame on the line went out whole; the port's settings restored
</translation>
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
        <source>%1: 版本錯誤，請檢查檔案版本。 (not a project file of this model)</source>
        <translation>%1: wrong version, check the file version. (not a project file of this model)</translation>
    </message>
    <message>
        <source>Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop
bit), as the editor's "載入" does, all ports at once. Each port's outcome is printed with its
keyword (success, wrong-identity, refused, no-answer, port-error, interrupted), on success with
the project file's fingerprint (the first 12 hex digits of its SHA-256); with several ports
each line names its port and a table of the outcomes follows. The record counter goes to
standard error, only when that is a terminal. The exit code is 0 only when every keypad took
all 64 records, otherwise the first failing port's code.
Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it
stopped, restores the port's settings and exits with 128 + the signal's number.
</source>
        <translation>Loads the project into the keypad on each PORT (19200 baud, 8 data bits, no parity, one stop
bit), as the editor's "Load" does, all ports at once. Each port's outcome is printed with its
keyword (success, wrong-identity, refused, no-answer, port-error, interrupted), on success with
the project file's fingerprint (the first 12 hex digits of its SHA-256); with several ports
each line names its port and a table of the outcomes follows. The record counter goes to
standard error, only when that is a terminal. The exit code is 0 only when every keypad took
all 64 records, otherwise the first failing port's code.
Ctrl+C, SIGTERM or SIGHUP stop it after the frame on the line; it says after which record it
stopped, restores the port's settings and exits with 128 + the signal's number.
</translation>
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
        <source>print only a JSON array on standard output, one object per
port in the order given: port, device, outcome, records,
seconds, exit_code, fingerprint (of a success, else null)</source>
        <translation>print only a JSON array on standard output, one object per
port in the order given: port, device, outcome, records,
seconds, exit_code, fingerprint (of a success, else null)</translation>
    </message>
    <message>
        <source>no progress, only the outcomes</source>
        <translation>no progress, only the outcomes</translation>
    </message>
    <message>
        <source>a JSON array instead of the table</source>
        <translation>a JSON array instead of the table</translation>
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
        <source>send an entry's TX bytes, check the reply</source>
        <translation>send an entry's TX bytes, check the reply</translation>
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
        <source>The project and the keypad without the editor window: load, dump and build the project file,
write its commissioning sheet, and the keypad's exchanges on the line (send, answer).
'r7b52k-cli COMMAND --help' tells a command's arguments and options.
</source>
        <translation>The project and the keypad without the editor window: load, dump and build the project file,
write its commissioning sheet, and the keypad's exchanges on the line (send, answer).
'r7b52k-cli COMMAND --help' tells a command's arguments and options.
</translation>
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
        <source>Sends entry N's TX bytes (the TX cells up to the first empty one, as "發" sends them; a
key-press frame gets its end byte FF and a key-release frame at the end) at the entry's serial
format, prints each send as "send 1: count 03, TX 41 42 43" (the count byte before the TX
bytes), each reply with its latency and a verdict with its keyword: matches RX1 (rx1), matches
RX2 (rx2), no match (no-match) with the expected bytes, or no reply (no-reply). A reply matches
when it equals the RX bytes, or the RX cells from the count cell on (what the test console and
`answer` send back).
Ctrl+C, SIGTERM or SIGHUP stop it (after the key-release frame when a key-press frame went out),
restore the port's settings and exit with 128 + the signal's number; a port that goes away
(adapter unplugged) ends it with exit code 4.
</source>
        <translation>Sends entry N's TX bytes (the TX cells up to the first empty one, as "Send" sends them; a
key-press frame gets its end byte FF and a key-release frame at the end) at the entry's serial
format, prints each send as "send 1: count 03, TX 41 42 43" (the count byte before the TX
bytes), each reply with its latency and a verdict with its keyword: matches RX1 (rx1), matches
RX2 (rx2), no match (no-match) with the expected bytes, or no reply (no-reply). A reply matches
when it equals the RX bytes, or the RX cells from the count cell on (what the test console and
`answer` send back).
Ctrl+C, SIGTERM or SIGHUP stop it (after the key-release frame when a key-press frame went out),
restore the port's settings and exit with 128 + the signal's number; a port that goes away
(adapter unplugged) ends it with exit code 4.
</translation>
    </message>
    <message>
        <source>entry number 1..63 (as `dump` numbers them)</source>
        <translation>entry number 1..63 (as `dump` numbers them)</translation>
    </message>
    <message>
        <source>send K times, each after the previous one's replies (default 1)</source>
        <translation>send K times, each after the previous one's replies (default 1)</translation>
    </message>
    <message>
        <source>how long to wait for replies after each send (default 1000)</source>
        <translation>how long to wait for replies after each send (default 1000)</translation>
    </message>
    <message>
        <source>baud rate instead of the entry's (needed when its serial format
is empty)</source>
        <translation>baud rate instead of the entry's (needed when its serial format
is empty)</translation>
    </message>
    <message>
        <source>print JSON Lines on standard output, one object per send:
entry, send, count, tx, replies (latency_ms, bytes), outcome,
and expected_rx1, expected_rx2 when nothing matched</source>
        <translation>print JSON Lines on standard output, one object per send:
entry, send, count, tx, replies (latency_ms, bytes), outcome,
and expected_rx1, expected_rx2 when nothing matched</translation>
    </message>
    <message>
        <source>no opening line naming the entry, the port and its
settings</source>
        <translation>no opening line naming the entry, the port and its
settings</translation>
    </message>
    <message>
        <source>Writes the commissioning sheet as PDF. Every page names the file, the first 12 hex digits of its
SHA-256 (what `sha256sum FILE.kpx` begins with), the program's version and the print date
(列印日期). Then the device settings, the keypad's front with the entry names when a key layout
is in use, one row per entry in use (TX with its count as the keypad sends it, RX1, RX2, send
mode, format, relay, options, links with the names of the entries they point to, and the 測試 ✓
and 備註 columns to fill in on site), a legend, and a sign-off block. Needs no display (it draws
offscreen); warns on standard error when no font with Traditional Chinese characters is found.
</source>
        <translation>Writes the commissioning sheet as PDF. Every page names the file, the first 12 hex digits of its
SHA-256 (what `sha256sum FILE.kpx` begins with), the program's version and the print date.
 Then the device settings, the keypad's front with the entry names when a key layout
is in use, one row per entry in use (TX with its count as the keypad sends it, RX1, RX2, send
mode, format, relay, options, links with the names of the entries they point to, and the Test ✓
and Notes columns to fill in on site), a legend, and a sign-off block. Needs no display (it draws
offscreen); warns on standard error when no font with Traditional Chinese characters is found.
</translation>
    </message>
    <message>
        <source>r7b52k-cli sheet: warning: no font with Traditional Chinese characters was found; the sheet's names and labels will not be readable (install a CJK font, e.g. fonts-noto-cjk)</source>
        <translation>r7b52k-cli sheet: warning: no font with Traditional Chinese characters was found; the sheet's names and labels will not be readable (install a CJK font, e.g. fonts-noto-cjk)</translation>
    </message>
    <message>
        <source>the PDF to write</source>
        <translation>the PDF to write</translation>
    </message>
    <message>
        <source>paper size, landscape (default a4)</source>
        <translation>paper size, landscape (default a4)</translation>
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
        <source>載入中斷!! (interrupted) %1 before the first record: the keypad's records were not changed</source>
        <translation>Load stopped!! (interrupted) %1 before the first record: the keypad's records were not changed</translation>
    </message>
    <message>
        <source>載入中斷!! (interrupted) %1: stopped after record %2 of 64, %3 acknowledged; the keypad holds a partial load</source>
        <translation>Load stopped!! (interrupted) %1: stopped after record %2 of 64, %3 acknowledged; the keypad holds a partial load</translation>
    </message>
    <message>
        <source>無法開啟 %1</source>
        <translation>Cannot open %1</translation>
    </message>
    <message>
        <source>硬體設備連線中...</source>
        <translation>Connecting to the keypad...</translation>
    </message>
    <message>
        <source>載入中... record %1 of 64</source>
        <translation>Loading... record %1 of 64</translation>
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
        <translation>Wrong version!! (wrong-identity)</translation>
    </message>
    <message>
        <source>版本錯誤!!</source>
        <translation>Wrong version!!</translation>
    </message>
    <message>
        <source>載入失敗!! (refused): record %1 refused twice</source>
        <translation>Load failed!! (refused): record %1 refused twice</translation>
    </message>
    <message>
        <source>載入失敗!!</source>
        <translation>Load failed!!</translation>
    </message>
    <message>
        <source>介面設備無回應 (no-answer): no answer to record %1</source>
        <translation>The keypad does not answer (no-answer): no answer to record %1</translation>
    </message>
    <message>
        <source>介面設備無回應 (no-answer): no answer to the identity request</source>
        <translation>The keypad does not answer (no-answer): no answer to the identity request</translation>
    </message>
    <message>
        <source>介面設備無回應</source>
        <translation>No answer</translation>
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
Try 'r7b52k-cli load --help'.
</source>
        <translation>r7b52k-cli load: --port %1 and --port %2 are the same device (%3)
Try 'r7b52k-cli load --help'.
</translation>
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
    <name>EntryTexts</name>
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
        <source>一次碼</source>
        <translation>Single code</translation>
    </message>
    <message>
        <source>%1ms連續碼</source>
        <translation>%1 ms repeat</translation>
    </message>
    <message>
        <source>連結值 N 指第 N 號按鍵 (記錄索引 N−1)</source>
        <translation>link value N is key N (record index N−1)</translation>
    </message>
</context>
<context>
    <name>PortMessages</name>
    <message>
        <source>連接埠 %1 是虛擬終端機，沒有實體線路：所選的 %2 不會套用到線路上（終端機保留 %3）。</source>
        <translation>Port %1 is a virtual terminal without a physical line: the chosen %2 does not reach a line (the terminal keeps %3).</translation>
    </message>
    <message>
        <source>連接埠 %1 是虛擬終端機，沒有實體線路：所選的 %2 不會套用到線路上。</source>
        <translation>Port %1 is a virtual terminal without a physical line: the chosen %2 does not reach a line.</translation>
    </message>
    <message>
        <source>Can't open %1!</source>
        <translation>Can't open %1!</translation>
    </message>
    <message>
        <source>Can't Create Watch Thread!</source>
        <translation>Can't create the watch thread!</translation>
    </message>
    <message>
        <source>Failed to create event for thread!</source>
        <translation>Failed to create the thread's event!</translation>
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
Reconnect it, then choose the port again in the COM menu under "Settings".</translation>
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
        <source>%1 的位元組數是空的 (FF)，但有 %2 個位元組，不會送出</source>
        <translation>%1 count is empty (FF) but %2 bytes follow; they are not sent</translation>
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
        <source>發射方式的值 %1 不在發射方式清單中 (0–21、26–201 每 5 一級)</source>
        <translation>send mode value %1 is not in the send mode list (0–21, 26–201 in steps of 5)</translation>
    </message>
    <message>
        <source>繼電器的值 %1 不在繼電器清單中 (0–8)</source>
        <translation>relay value %1 is not in the relay list (0–8)</translation>
    </message>
    <message>
        <source>傳輸格式是空的 (FF)，不知用何種鮑率與格式送出</source>
        <translation>serial format is empty (FF): no baud rate or format to send with</translation>
    </message>
    <message>
        <source>傳輸格式 %1 的鮑率索引 %2 不在鮑率清單中 (0–8)</source>
        <translation>serial format %1 has baud index %2, which is not in the baud rate list (0–8)</translation>
    </message>
    <message>
        <source>傳輸格式 %1 的同位元碼 1 不在同位元清單中 (無、奇數、偶數)</source>
        <translation>serial format %1 has parity code 1, which is not in the parity list (none, odd, even)</translation>
    </message>
    <message>
        <source>選項的值 %1 不對應任何選項 (0–5)</source>
        <translation>option value %1 matches no option (0–5)</translation>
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
        <source>RX1 連結</source>
        <translation>RX1 link</translation>
    </message>
    <message>
        <source>RX2 連結</source>
        <translation>RX2 link</translation>
    </message>
    <message>
        <source>排程連結</source>
        <translation>schedule link</translation>
    </message>
    <message>
        <source>延遲連結</source>
        <translation>delay link</translation>
    </message>
    <message>
        <source>%1: %2 %3 不指向任何按鍵 (有效值 1–63)</source>
        <translation>%1: %2 %3 points to no key (valid values 1–63)</translation>
    </message>
    <message>
        <source>%1: %2 %3 指向按鍵 %4，該按鍵未使用</source>
        <translation>%1: %2 %3 points to key %4, which is not in use</translation>
    </message>
    <message>
        <source>裝置設定: %1 的值 %2 不在清單中 (%3)</source>
        <translation>Device settings: %1 value %2 is not in the list (%3)</translation>
    </message>
    <message>
        <source>0–31 或無</source>
        <translation>0–31 or none</translation>
    </message>
    <message>
        <source>按鍵鎖</source>
        <translation>key lock</translation>
    </message>
    <message>
        <source>關閉、啟動</source>
        <translation>off, on</translation>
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
        <source>同步燈、反向燈</source>
        <translation>in step, inverted</translation>
    </message>
    <message>
        <source>DI 模式</source>
        <translation>DI mode</translation>
    </message>
    <message>
        <source>接觸式、正反式、開關式</source>
        <translation>contact, forward/reverse, switch</translation>
    </message>
    <message>
        <source>裝置設定: LED 單元 %1 的型號代碼 %2 不在 LED 型號清單中</source>
        <translation>Device settings: LED unit %1 model code %2 is not in the LED model list</translation>
    </message>
    <message>
        <source>裝置設定: LED 單元 %1 的 ID %2 不在清單中 (0–31 或無)</source>
        <translation>Device settings: LED unit %1 ID %2 is not in the list (0–31 or none)</translation>
    </message>
    <message>
        <source>%1: TX 與%2相同，兩個按鍵或輸入送出同一字串</source>
        <translation>%1: TX same as %2; two keys or inputs send the same string</translation>
    </message>
    <message>
        <source>%1: 使用中，但不是版面的按鍵、不是四個輸入之一，也沒有可到達的按鍵以 RX1、RX2、排程或延遲連結到它</source>
        <translation>%1: in use, but not a key of the layout, not one of the four inputs, and no reachable key links to it by RX1, RX2, schedule or delay</translation>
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
        <source>發射方式</source>
        <translation>send mode</translation>
    </message>
    <message>
        <source>繼電器</source>
        <translation>relay</translation>
    </message>
    <message>
        <source>傳輸格式</source>
        <translation>serial format</translation>
    </message>
    <message>
        <source>選項</source>
        <translation>option</translation>
    </message>
    <message>
        <source>讀取值</source>
        <translation>read value</translation>
    </message>
    <message>
        <source>記錄索引</source>
        <translation>record index</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>state</translation>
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
        <translation>key %1</translation>
    </message>
    <message>
        <source>按鍵 %1「%2」</source>
        <translation>key %1 "%2"</translation>
    </message>
</context>
<context>
    <name>ProjectDiff</name>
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
        <source>關閉</source>
        <translation>off</translation>
    </message>
    <message>
        <source>啟動</source>
        <translation>on</translation>
    </message>
    <message>
        <source>同步燈</source>
        <translation>in step</translation>
    </message>
    <message>
        <source>反向燈</source>
        <translation>inverted</translation>
    </message>
    <message>
        <source>接觸式</source>
        <translation>contact</translation>
    </message>
    <message>
        <source>正反式</source>
        <translation>forward/reverse</translation>
    </message>
    <message>
        <source>開關式</source>
        <translation>switch</translation>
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
        <source>(空)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>(不在清單中: %1)</source>
        <translation>(not in the list: %1)</translation>
    </message>
    <message>
        <source>「%1」</source>
        <translation>"%1"</translation>
    </message>
    <message>
        <source>其他位元組</source>
        <translation>other bytes</translation>
    </message>
    <message>
        <source>使用中</source>
        <translation>in use</translation>
    </message>
    <message>
        <source>未使用</source>
        <translation>not in use</translation>
    </message>
    <message>
        <source>未使用 (%1)</source>
        <translation>not in use (%1)</translation>
    </message>
    <message>
        <source>(位元組數空白)</source>
        <translation>(count empty)</translation>
    </message>
    <message>
        <source>(位元組數 %1) </source>
        <translation>(count %1) </translation>
    </message>
    <message>
        <source>FF (空)</source>
        <translation>FF (empty)</translation>
    </message>
    <message>
        <source>(同位元碼 1)</source>
        <translation>(parity code 1)</translation>
    </message>
    <message>
        <source>(鮑率索引 %1)</source>
        <translation>(baud index %1)</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>state</translation>
    </message>
    <message>
        <source>名稱</source>
        <translation>name</translation>
    </message>
    <message>
        <source>(無)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>第二組 TX</source>
        <translation>second TX</translation>
    </message>
    <message>
        <source>發射方式</source>
        <translation>send mode</translation>
    </message>
    <message>
        <source>繼電器</source>
        <translation>relay</translation>
    </message>
    <message>
        <source>傳輸格式</source>
        <translation>serial format</translation>
    </message>
    <message>
        <source>選項</source>
        <translation>option</translation>
    </message>
    <message>
        <source>讀取值</source>
        <translation>read value</translation>
    </message>
    <message>
        <source>記錄索引</source>
        <translation>record index</translation>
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
        <translation>schedule time</translation>
    </message>
    <message>
        <source>排程連結</source>
        <translation>schedule link</translation>
    </message>
    <message>
        <source>延遲連結</source>
        <translation>delay link</translation>
    </message>
    <message>
        <source>延遲時間</source>
        <translation>delay time</translation>
    </message>
    <message>
        <source>1 ON</source>
        <translation>1 ON</translation>
    </message>
    <message>
        <source>2 ON</source>
        <translation>2 ON</translation>
    </message>
    <message>
        <source>%1 (副本 %2)</source>
        <translation>%1 (copy %2)</translation>
    </message>
    <message>
        <source>(自訂) %1</source>
        <translation>(custom) %1</translation>
    </message>
    <message>
        <source>(無型號)</source>
        <translation>(no model)</translation>
    </message>
    <message>
        <source>(型號代碼 %1)</source>
        <translation>(model code %1)</translation>
    </message>
    <message>
        <source>無</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1, ID %2, 迴路 無</source>
        <translation>%1, ID %2, loop none</translation>
    </message>
    <message>
        <source>%1, ID %2, 迴路 %3</source>
        <translation>%1, ID %2, loop %3</translation>
    </message>
    <message>
        <source>%1, ID %2, 迴路遮罩 %3</source>
        <translation>%1, ID %2, loop mask %3</translation>
    </message>
    <message>
        <source>%1 (識別碼「%2」)</source>
        <translation>%1 (identity "%2")</translation>
    </message>
    <message>
        <source>裝置區塊</source>
        <translation>device block</translation>
    </message>
    <message>
        <source>版面</source>
        <translation>layout</translation>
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
        <source>按鍵鎖</source>
        <translation>key lock</translation>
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
        <translation>DI mode</translation>
    </message>
    <message>
        <source>型號名稱</source>
        <translation>model name</translation>
    </message>
    <message>
        <source>(未選)</source>
        <translation>(not chosen)</translation>
    </message>
    <message>
        <source>鮑率</source>
        <translation>baud rate</translation>
    </message>
    <message>
        <source>同位元</source>
        <translation>parity</translation>
    </message>
    <message>
        <source>資料位元</source>
        <translation>data bits</translation>
    </message>
    <message>
        <source>停止位元</source>
        <translation>stop bits</translation>
    </message>
    <message>
        <source>設定區 1 ON</source>
        <translation>settings 1 ON</translation>
    </message>
    <message>
        <source>設定區 OFF</source>
        <translation>settings OFF</translation>
    </message>
    <message>
        <source>設定區 2 ON</source>
        <translation>settings 2 ON</translation>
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
        <source>進階檔</source>
        <translation>advanced file</translation>
    </message>
    <message>
        <source>型號標籤</source>
        <translation>model tag</translation>
    </message>
    <message>
        <source>按鍵 %1</source>
        <translation>key %1</translation>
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
</TS>