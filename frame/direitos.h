#pragma once
// The user's rights over records, as the ERP package gives them for the session's user.
namespace korva::db {
class Session;
}

namespace korva::frame {

// true where the user lacks the right (the package's value is exactly 1).
struct DireitosRegistro {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

// Reads the three rights on "Data_Base" of the session; database errors propagate.
DireitosRegistro LeDireitosRegistro(db::Session& session);

}  // namespace korva::frame
