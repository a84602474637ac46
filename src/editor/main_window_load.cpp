// TForm1: the "載入" command, which runs the load dialog.
#include "editor/main_window.h"

void TForm1::N3Click() {}
