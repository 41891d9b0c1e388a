/*
 * Turns layout text into section lists and a board into layout text. Reading goes through a
 * LayoutReader, one section per pass, and ends with a check that the lists cover the counted
 * tiles. Writing numbers the layers, searches for a removal order and only then formats, because
 * the text is laid out in that order.
 */
#include "layoutfile/sections.h"

#include "analysis/numbering.h"
#include "analysis/search.h"

bool LayoutSections::usable() const {
    if (overlong) return false;
    auto n = static_cast<std::size_t>(tilesToPlace);
    if (layers.size() < n || columns.size() < n || rows.size() < n) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (layers[k] < 1 || layers[k] > layerCount) return false;
    return true;
}

// The reader must stand just before a section letter, with the header and the "&" after it
// consumed.
void readLayoutSections(LayoutReader& reader, LayoutSections& file) {
    while (!reader.atEnd() && !file.complete) {
        reader.readChar();
        const char letter = reader.lastChar;
        reader.readChar();
        if (letter == 'y') file.complete = true;
        std::vector<std::uint8_t> list = reader.readNumberList();
        // Once set it stays set, whatever later lists hold.
        file.overlong = file.overlong || list.size() > maxTiles;
        switch (letter) {
            case 'p': file.layers = std::move(list); break;
            case 'x': file.columns = std::move(list); break;
            case 'y': file.rows = std::move(list); break;
            case 'o': file.faces = std::move(list); break;
            case 'v':
                // The count is an int here, so it does not wrap: 200 and 100 give 300.
                for (std::size_t i = 0; i < list.size() && i < layerCount; ++i) file.tilesToPlace += list[i];
                break;
            default: break;
        }
    }
}

bool readLayoutFile(platform::TextReader& in, LayoutSections& file) {
    LayoutReader reader(in);
    if (reader.readHeader() != "manual=") return false;
    reader.readChar();
    readLayoutSections(reader, file);
    // A text that ends before "y" still gives true, so the caller has to look at complete as well.
    return !file.overlong && (!file.complete || file.usable());
}

LayoutProblem composeLayout(TBoard& board, bool dealt, std::string& text) {
    if (board.tileCount < 2 || board.tileCount > maxTiles) return LayoutProblem::tileCount;
    // Numbering comes before formatting, which names tiles by their order within a layer.
    for (TLayer* layer = board.firstLayer; layer; layer = layer->above) numberTiles(*layer);
    switch (findRemovalOrder(board)) {
        case SearchResult::found: break;
        case SearchResult::unclearable: return LayoutProblem::unclearable;
        case SearchResult::gaveUp: return LayoutProblem::gaveUp;
    }
    FaceTable faces{};
    // Faces are dealt only after a successful search; on any problem, text keeps its old content.
    if (dealt) faces = dealFaces();
    text = formatLayout(board, dealt ? &faces : nullptr);
    return LayoutProblem::none;
}
