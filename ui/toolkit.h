// SPDX-License-Identifier: MIT
// toolkit.h: how both programs set up the toolkit before their first window.
#pragma once

class QApplication;

namespace brumlo {

// The toolkit's own words (dialog buttons, the file dialog) in Russian like the programs' texts, when
// Qt's translation is installed; and dialog buttons without theme icons, which the windows never show
// and whose look-up through the icon themes costs a noticeable part of the start-up; and group frames
// drawn, not read from a picture file.
void prepareToolkit(QApplication &app);

} // namespace brumlo
