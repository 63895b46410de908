#pragma once
// The two places where the services reach the page in the browser build;
// on the desktop both do nothing.
//
// The data folder there is an IndexedDB-backed folder: files written in it
// live in the page's memory until the page copies them to IndexedDB, so
// the store asks for that copy after every flush (the page also makes one
// when it is hidden). A vibration goes to the browser's vibration call
// where the browser has one.

#include "core/services/services.h"

namespace pf {

// Asks the page to copy the data folder to IndexedDB (coalesced there: one
// copy at a time, and one more after it when asked meanwhile).
void SyncDataFolderToBrowser();

// navigator.vibrate with a pattern's length, where it exists.
void VibrateInBrowser(HapticPattern pattern);

}  // namespace pf
