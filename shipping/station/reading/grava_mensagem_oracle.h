#pragma once
// The part of a database error the operator reads.
#include <string>

namespace korva::shipping {

// The whole text when it holds no "ORA-". Otherwise, from the first "ORA-": the text after the
// colon that follows it up to the next "ORA-" (or the end), or, with no colon after it, the
// text from "ORA-" to the end; trimmed of surrounding blanks either way.
std::string ExtraiMensagemOracle(const std::string& Texto);

}  // namespace korva::shipping
