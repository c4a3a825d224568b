#pragma once
// Our values as Qt's: text, fonts, colours, alignment and keys.
#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QString>

#include "platform/ui/types.h"

namespace korva::ui::qt {

inline QString qstr(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string stdstr(const QString& s) {
    return s.toStdString();
}
// A caption without its accelerator marks, for widgets that show '&' as it is.
QString plain_caption(const std::string& caption);
QFont to_qfont(const Font& font);
// An explicit colour; none for the system colours, which the widget style draws.
std::optional<QColor> to_qcolor(Color c);
Qt::Alignment to_qalignment(Alignment a, TextLayout layout = TextLayout::Center);

// A key as our key code and modifiers; 0 for a key we do not deliver.
int to_key_code(int qt_key);
ShiftState to_shift(Qt::KeyboardModifiers m);

}  // namespace korva::ui::qt
