#pragma once
// How the module sounds: its Windows paths ("c:\work\Erro.wav") go through one path map, and
// the sounds through one output, the system player unless another is set (tests set a
// recording one).
#include "platform/io/path_map.h"
#include "platform/io/sound.h"

namespace korva::shipping {

io::PathMap& CaminhosModulo();
// Null puts the system player back.
void DefineSaidaSom(io::SoundBackend* saida);
io::Sound SomModulo();

}  // namespace korva::shipping
