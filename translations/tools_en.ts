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
    <name>CommissioningSheet</name>
    <message>
        <source>計數 %1，其後 %2 個位元組</source>
        <translation>count %1, %2 bytes follow</translation>
    </message>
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
        <source>無</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1, ID %2, 迴路 %3</source>
        <translation>%1, ID %2, loops %3</translation>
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
        <source>型號</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>設備識別</source>
        <translation>Device identity</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>按鍵鎖定</source>
        <translation>Key lock</translation>
    </message>
    <message>
        <source>DI 模式</source>
        <translation>DI mode</translation>
    </message>
    <message>
        <source>接觸式</source>
        <translation>Momentary</translation>
    </message>
    <message>
        <source>正反式</source>
        <translation>Toggle</translation>
    </message>
    <message>
        <source>開關式</source>
        <translation>Switch</translation>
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
        <source>同步燈</source>
        <translation>In sync</translation>
    </message>
    <message>
        <source>反向燈</source>
        <translation>Inverted</translation>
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
        <source>鮑率 %1, 檢查 %2, 資料 %3, 停止 %4</source>
        <translation>Baud rate %1, parity %2, data bits %3, stop bits %4</translation>
    </message>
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
        <source>名稱</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>TX (n)</source>
        <translation>TX (n)</translation>
    </message>
    <message>
        <source>RX1</source>
        <translation>RX1</translation>
    </message>
    <message>
        <source>RX2</source>
        <translation>RX2</translation>
    </message>
    <message>
        <source>發射方式</source>
        <translation>Send mode</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>繼電器</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>選項</source>
        <translation>Option</translation>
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
</context>
<context>
    <name>ConsoleEngine</name>
    <message>
        <source>测试数据正确     </source>
        <translation>Test data correct</translation>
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
        <translation>Wrong version!</translation>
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
    <name>TestConsole</name>
    <message>
        <source>测试-回传资料</source>
        <translation>Test - Reply data</translation>
    </message>
    <message>
        <source>鲍率  </source>
        <translation>Baud  </translation>
    </message>
    <message>
        <source>按键  </source>
        <translation>Key  </translation>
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
    <name>kpx::SerialSettingsForm</name>
    <message>
        <source>鲍率设定</source>
        <translation>Baud rate settings</translation>
    </message>
    <message>
        <source>鲍率</source>
        <translation>Baud</translation>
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
</TS>
