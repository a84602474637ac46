// What the load dialog shows, as the user reads it; shared by the tests that drive a load.
#pragma once

#include <QString>

namespace kpx::test {

inline const QString kConnecting = QStringLiteral("硬體設備連線中...");
inline const QString kLoading = QStringLiteral("載入中...");
inline const QString kSuccess = QStringLiteral("載入成功");
inline const QString kWrongVersion = QStringLiteral("版本錯誤!!");
inline const QString kFailed = QStringLiteral("載入失敗!!");
inline const QString kNoAnswer = QStringLiteral(
    "介面設備無回應，請依下列步驟檢查...\n"
    "1. 確認設備電源啟動進入載入狀態動作是否正確\n"
    "2. 確認設備與電腦之連結線是否正確\n"
    "3. 確認連接埠設定是否正確\n"
    "4. 動作確定無誤請重新執行載入動作\n"
    "5. 以上動作皆無效請聯絡廠商處理");

// Enough for the handshake pause and 64 records at the simulator's pace, under sanitizers.
constexpr int kOutcomeLimitMs = 60000;

}  // namespace kpx::test
