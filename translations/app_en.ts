<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>EditorHelp</name>
    <message>
        <source>Try 'r7b52k-editor --help'.</source>
        <translation>Try 'r7b52k-editor --help'.</translation>
    </message>
    <message>
        <source>unknown option '%1'</source>
        <translation>unknown option '%1'</translation>
    </message>
    <message>
        <source>--lang must be en or zh_TW, not '%1'</source>
        <translation>--lang must be en or zh_TW, not '%1'</translation>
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

With FILE.kpx the editor starts with that project open, as "開啟舊檔(&amp;O)" would open it.

  -h, --help         show this help and exit
  -V, -v, --version  show the version and exit
      --lang LANG    the language of the texts: zh_TW (Traditional Chinese) or en
                     (English); without it, the choice made in the menu "設定(&amp;S)",
                     "語言 / Language", else zh_TW. The locale never changes it.

Qt's standard options (for example -platform, -style) are accepted as well.
The serial port COMn is /dev/ttyS&lt;n-1&gt; unless the environment variable KPX_COM&lt;n&gt;
names another device (for example KPX_COM1=/dev/ttyUSB0).
See r7b52k-editor(1).
</source>
        <translation>Usage: r7b52k-editor [OPTION]... [FILE.kpx]
Configuration editor for the KSV R-7B52K programmable RS-232 keypad.

With FILE.kpx the editor starts with that project open, as "&amp;Open..." would open it.

  -h, --help         show this help and exit
  -V, -v, --version  show the version and exit
      --lang LANG    the language of the texts: zh_TW (Traditional Chinese) or en
                     (English); without it, the choice made in the menu "&amp;Settings",
                     "語言 / Language", else zh_TW. The locale never changes it.

Qt's standard options (for example -platform, -style) are accepted as well.
The serial port COMn is /dev/ttyS&lt;n-1&gt; unless the environment variable KPX_COM&lt;n&gt;
names another device (for example KPX_COM1=/dev/ttyUSB0).
See r7b52k-editor(1).
</translation>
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
    <name>Recovery</name>
    <message>
        <source>發現未儲存的專案「%1」，是否恢復?</source>
        <translation>Unsaved project “%1” found. Restore it?</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
</context>
</TS>