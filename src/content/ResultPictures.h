#pragma once

#include <memory>

namespace qd {

class Texture;

// The result panel's three pictures, each a badge of its own colour that reads from across the
// room: a gold star for a battle won, a red cross for one lost, a grey equals sign for no winner.
enum class ResultPicture { Won, Lost, NoWinner };

std::shared_ptr<Texture> MakeResultPicture(ResultPicture kind, int size);

}  // namespace qd
