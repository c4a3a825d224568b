#pragma once
// What the module's start-up ties together that no subsystem may know of another: the list of
// loads gets the station's opener.
namespace korva::module {

void RegistraSubsistemas();

}  // namespace korva::module
