// toolkittexts.h: the toolkit's own words (dialog buttons, file dialog) in Russian, like the programs' texts.
#pragma once

class QCoreApplication;

namespace brumlo {

// Loads Qt's Russian translation when it is installed; without it the toolkit's words stay English.
void installRussianToolkitTexts(QCoreApplication &app);

} // namespace brumlo
