// Repaint cost of the zoomed canvas. Run: QT_QPA_PLATFORM=offscreen build/bin/vrem_bench

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <benchmark/benchmark.h>

#include "core/canvas_view.h"
#include "canvas/canvas_widget.h"
#include "mainwindow/main_window.h"
#include "formats/icon_set_writer.h"

using namespace vrem;

namespace {

core::Document busyDocument(int side)
{
    core::Document doc;
    doc.setSize(side, side);
    doc.image = core::Surface(side, side, doc.transparentColour);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            doc.image.setPixel(x, y, core::RGB(x * 4, y * 4, (x ^ y) * 4));
    return doc;
}

// The main window with a busy 64 x 64 document, settings kept in `home`.
std::unique_ptr<ui::MainWindow> startedForm(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    auto form = std::make_unique<ui::MainWindow>(ui::MainWindowOptions{QStringLiteral(VREM_DATA_DIR), nullptr, {}});
    form->startUp();
    form->resize(1280, 800);
    form->state().document = busyDocument(64);
    return form;
}

void BM_CanvasRender64(benchmark::State& state)
{
    const core::Document doc = busyDocument(64);
    core::CanvasView view;
    view.choosePaintColours();
    const int px = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            view.render(doc, core::CanvasView::layoutX(doc, px), core::CanvasView::layoutY(doc, px)));
}
BENCHMARK(BM_CanvasRender64)->Arg(321)->Arg(642)->Arg(1284)->Unit(benchmark::kMicrosecond);

// repaintCanvas followed by the canvas widget painting itself, as the window shows it.
void BM_RepaintCanvas64(benchmark::State& state)
{
    QTemporaryDir home;
    const auto form_ = startedForm(home);
    ui::MainWindow& form = *form_;
    for (auto _ : state) {
        form.repaintCanvas();
        benchmark::DoNotOptimize(form.widgets().canvas->grab()); // forces the paint into a pixmap
    }
    state.counters["canvas_px"] = form.widgets().canvas->canvasRect().width();
}
BENCHMARK(BM_RepaintCanvas64)->Unit(benchmark::kMicrosecond);

// A 1,000-move pencil stroke through the canvas handlers on a 64 x 64 document, with the
// canvas showing every stamp (pending paints handled after each move). Time is per stroke.
void BM_PencilStroke64(benchmark::State& state)
{
    QTemporaryDir home;
    const auto form_ = startedForm(home);
    ui::MainWindow& form = *form_;
    form.repaintCanvas();
    QApplication::processEvents();
    const bool paint = state.range(0) != 0;
    for (auto _ : state) {
        form.canvasPressed(1, 0, 1, 1);
        for (int i = 0; i < 1000; ++i) {
            const double t = i * 0.017;
            form.canvasMoved(1, 0, 160 + 150 * std::sin(t), 160 + 150 * std::cos(t * 1.3));
            if (paint)
                QApplication::processEvents();
        }
        form.canvasReleased(1, 0, 1, 1);
        form.state().history.clearHistory();
        QApplication::processEvents();
    }
    state.counters["us_per_move"] = benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_PencilStroke64)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A family of six sizes (16 to 64 as 32-bit bitmaps, 256 as PNG) of one soft-edged picture.
QString writeFamily(const QTemporaryDir& dir)
{
    std::vector<formats::IconSetImage> images;
    for (int side : {16, 24, 32, 48, 64, 256}) {
        QImage picture(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double d = std::hypot(x - side / 2.0, y - side / 2.0) / (side / 2.0);
                const int a = std::clamp(static_cast<int>((1.0 - d) * 4 * 255), 0, 255);
                picture.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, 128, a));
            }
        images.push_back({picture, 32});
    }
    const auto bytes = formats::encodeIconSet(images, formats::IconKind::Icon);
    const QString path = dir.filePath(QStringLiteral("family.ico"));
    QFile f(path);
    if (!bytes.ok() || !f.open(QIODevice::WriteOnly))
        return {};
    f.write(reinterpret_cast<const char*>(bytes.value.data()), static_cast<qint64>(bytes.value.size()));
    return path;
}

// Opening the six-image family in the window: reading, decoding, the family panel shown.
void BM_OpenFamily6(benchmark::State& state)
{
    QTemporaryDir home;
    const auto form_ = startedForm(home);
    const QString path = writeFamily(home);
    for (auto _ : state) {
        if (!form_->openFile(path))
            state.SkipWithError("the family did not open");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenFamily6)->Unit(benchmark::kMillisecond);

// Ctrl+S of the six-image family after an edit of its 48: every image encoded (the untouched
// 256 PNG copied as it came), written, synced, renamed and read back.
void BM_SaveFamily6(benchmark::State& state)
{
    QTemporaryDir home;
    const auto form_ = startedForm(home);
    ui::MainWindow& form = *form_;
    const QString path = writeFamily(home);
    form.openFile(path);
    for (auto _ : state) {
        form.state().document.image.setPixel(3, 3, core::RGB(255, 0, 0));
        form.state().document.modified = true;
        form.runCommand(QStringLiteral("Save"));
        if (form.state().document.modified)
            state.SkipWithError("the family was not saved");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SaveFamily6)->Unit(benchmark::kMillisecond);

// One pencil move on a 256 x 256 image fitted to the canvas, with the family panel and the
// previews following: the stamp, the cells' repaint and the window's paint.
void BM_PencilMove256(benchmark::State& state)
{
    QTemporaryDir home;
    const auto form_ = startedForm(home);
    ui::MainWindow& form = *form_;
    form.openFile(writeFamily(home));
    form.showImage(5);
    form.show();
    form.repaintCanvas();
    QApplication::processEvents();
    const double side = 256.0 * form.state().document.zoomX;
    form.canvasPressed(1, 0, 1, 1);
    int i = 0;
    for (auto _ : state) {
        const double t = ++i * 0.0031;
        form.canvasMoved(1, 0, side / 2 + side * 0.45 * std::sin(t), side / 2 + side * 0.45 * std::cos(t * 1.3));
        QApplication::processEvents();
    }
    form.canvasReleased(1, 0, 1, 1);
    state.counters["canvas_px"] = form.widgets().canvas->canvasRect().width();
}
BENCHMARK(BM_PencilMove256)->Unit(benchmark::kMicrosecond);

// A 200-point stroke of a 32-pixel soft round brush at half opacity on a 256 x 256 image with
// alpha, each move with the cells' repaint and the window's paint, the release with its full
// repaint and history step. Time is per stroke; us_per_event counts the press, the moves and
// the release.
void BM_SoftBrushStroke256(benchmark::State& state)
{
    QTemporaryDir home;
    const auto form_ = startedForm(home);
    ui::MainWindow& form = *form_;
    form.openFile(writeFamily(home));
    form.showImage(5);
    form.show();
    form.widgets().leftOpacity->setValue(128);
    form.state().tools.brush = {32, true, 30, false};
    form.state().document.brushWidth = core::brushWidthOfSize(32);
    form.repaintCanvas();
    QApplication::processEvents();
    const double side = 256.0 * form.state().document.zoomX;
    constexpr int kPoints = 200;
    const auto point = [&](int i) {
        const double t = i * 6.0 / kPoints;
        return QPointF(side / 2 + side * 0.4 * std::sin(t), side / 2 + side * 0.4 * std::cos(t * 1.3));
    };
    for (auto _ : state) {
        form.canvasPressed(1, 0, point(0).x(), point(0).y());
        QApplication::processEvents();
        for (int i = 1; i < kPoints - 1; ++i) {
            form.canvasMoved(1, 0, point(i).x(), point(i).y());
            QApplication::processEvents();
        }
        form.canvasReleased(1, 0, point(kPoints - 1).x(), point(kPoints - 1).y());
        QApplication::processEvents();
        state.PauseTiming();
        form.state().history.clearHistory();
        state.ResumeTiming();
    }
    state.counters["alpha"] = form.state().document.image.carriesAlpha();
    state.counters["us_per_event"] = benchmark::Counter(kPoints, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoftBrushStroke256)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
