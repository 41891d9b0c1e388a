// The save's steps on the board alone, outside the form, so that ridlayout's
// import and stats write exactly what the editor's save writes.
#include "layoutfile/compose.h"

#include "analysis/numbering.h"
#include "analysis/search.h"
#include "layoutfile/deal.h"
#include "layoutfile/writer.h"

LayoutProblem composeLayout(TBoard& board, bool dealt, platform::Random& random, std::string& text) {
    if (board.tileCount < 2 || board.tileCount > maxTiles) return LayoutProblem::tileCount;
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) numberTiles(*layer);
    switch (findRemovalOrder(board, random)) {
        case SearchResult::found: break;
        case SearchResult::unclearable: return LayoutProblem::unclearable;
        case SearchResult::gaveUp: return LayoutProblem::gaveUp;
    }
    FaceTable faces{};
    if (dealt) faces = dealFaces(random);
    text = formatLayout(board, dealt ? &faces : nullptr);
    return LayoutProblem::none;
}
