// The editor's drawing: a full redraw of a full board and one blink tick.
#include <benchmark/benchmark.h>

#include "editor/Unit1.h"

namespace {

// 144 tiles over all seven layers, none refused: rows of 12 side by side.
void fillBoard(TForm1& form) {
    int placed = 0;
    for (int layer = 1; layer <= 7 && placed < 144; ++layer)
        for (int row = 0; row < 3 && placed < 144; ++row)
            for (int column = 0; column < 12 && placed < 144; ++column, ++placed)
                addTile(form.board, static_cast<std::int8_t>(2 + 2 * column + layer % 2),
                        static_cast<std::int8_t>(2 + 2 * row + 2 * (layer / 2)), *form.board.layer(layer));
}

void BM_RedrawFullBoard(benchmark::State& state) {
    TForm1 form;
    fillBoard(form);
    if (form.board.tileCount != 144) state.SkipWithError("the board is not full");
    for (auto _ : state) {
        form.redrawBoard();
        benchmark::DoNotOptimize(form.plocha->Picture.pixel(100, 100));
    }
}
BENCHMARK(BM_RedrawFullBoard)->Unit(benchmark::kMicrosecond);

void BM_BlinkTick(benchmark::State& state) {
    TForm1 form;
    fillBoard(form);
    form.board.cursorCell = {8, 6};
    for (auto _ : state) {
        form.casovaniTimer(form.casovani.get());
        benchmark::DoNotOptimize(form.plocha->Picture.pixel(100, 60));
    }
}
BENCHMARK(BM_BlinkTick);

}  // namespace
