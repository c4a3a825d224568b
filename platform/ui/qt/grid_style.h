#pragma once
// The grid's colours and fonts as Qt's.
#include <QColor>
#include <QFont>

#include "platform/ui/types.h"

namespace korva::ui::qt {

// A colour as the screens store it (0x00BBGGRR, or a system colour taken from the palette).
QColor to_qcolor(Color c);
QFont to_qfont(const Font& f);

}  // namespace korva::ui::qt
