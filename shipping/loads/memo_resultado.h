#pragma once
// A read-only memo whose lines each carry their own colour, as a rich edit shows them.
#include <string>
#include <vector>

#include "platform/ui/memo.h"
#include "platform/ui/types.h"

namespace korva::shipping {

class TMemoResultado : public ui::Memo {
public:
    using ui::Memo::Memo;
    std::string class_name() const override { return "TRichEdit"; }

    // Appends the line at the end in the colour, with no font style.
    void adiciona(const std::string& linha, ui::Color cor) {
        add_line(linha);
        cores_.push_back(cor);
    }
    void limpa() {
        set_text("");
        cores_.clear();
    }
    // The colour of each line, in order.
    const std::vector<ui::Color>& cores() const { return cores_; }

private:
    std::vector<ui::Color> cores_;
};

}  // namespace korva::shipping
