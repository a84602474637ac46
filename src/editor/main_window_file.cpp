// TForm1: the project file commands: new, open, save, and saving when the window closes.
#include <QCloseEvent>

#include "editor/main_window.h"

void TForm1::menuNewFileClick() {}
void TForm1::N5Click() {}
void TForm1::N6Click() {}
void TForm1::N7Click() {}
bool TForm1::Save() { return false; }
void TForm1::Open() {}
void TForm1::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }
