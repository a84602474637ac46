<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>KeyboardPicker</name>
    <message>
        <source>ASCII鍵盤設定</source>
        <translation>ASCII keyboard</translation>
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
        <translation>Data bits</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop bits</translation>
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
        <translation>No font with Traditional Chinese characters was found: the names and labels on the sheet will be unreadable. Install a Chinese font before printing.</translation>
    </message>
    <message>
        <source>列印/匯出 PDF</source>
        <translation>Print / Export PDF</translation>
    </message>
    <message>
        <source>無法列印設定表：%1</source>
        <translation>Cannot print the settings sheet: %1</translation>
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
    <name>kpx::CellGridView</name>
    <message>
        <source>一次碼</source>
        <translation>Single code</translation>
    </message>
    <message>
        <source>%1ms連續碼</source>
        <translation>%1 ms repeat</translation>
    </message>
    <message>
        <source>鮑率 </source>
        <translation>Baud </translation>
    </message>
    <message>
        <source>按鍵數位:     </source>
        <translation>Key no.: </translation>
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
        <translation>Key</translation>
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
        <source>檔案「%1」太短 (%2 位元組)，不是完整的專案檔案。
目前的專案保持不變。</source>
        <translation>The file &quot;%1&quot; is too short (%2 bytes) to be a complete project file.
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
</context>
<context>
    <name>kpx::KeyAreaView</name>
    <message>
        <source>DI 接點設定</source>
        <translation>DI contacts</translation>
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
        <translation>Key</translation>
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
        <translation>Key %1 is not saved. Save it?</translation>
    </message>
    <message>
        <source>訊息</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>確定要清除按鍵資料?</source>
        <translation>Clear the key&apos;s data?</translation>
    </message>
    <message>
        <source>目標按鍵已有資料存在，是否覆蓋?</source>
        <translation>The target key already has data. Overwrite it?</translation>
    </message>
</context>
<context>
    <name>kpx::TestSendController</name>
    <message>
        <source>無效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>回應只有 %1 個位元組，至少需要 9 個；未回寫數值。</source>
        <translation>The reply has only %1 bytes; at least 9 are needed. No value was written back.</translation>
    </message>
</context>
<context>
    <name>kpx::TransferSettingsView</name>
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
</context>
</TS>
