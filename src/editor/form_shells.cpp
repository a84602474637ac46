// The dialogs besides the main window: each now lives with its own feature; form_shells.h gathers them.
#include "editor/form_shells.h"
