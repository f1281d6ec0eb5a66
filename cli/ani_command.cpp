// vrem-cli ani: an animated cursor from cursor (or icon) files, written as the editor's
// animated-cursor builder writes it; with a time per step, a sequence, picture or animation
// frames or texts of its own, written with those.

#include <QRegularExpression>

#include "ani/ani_builder.h"
#include "ani/ani_steps.h"
#include "ani/display_rate.h"
#include "document/animation_input.h"
#include "document/animation_output.h"
#include "cli_common.h"
#include "commands.h"
#include "document/cursor_frames.h"
#include "output_file.h"
#include "document/picture_input.h"

namespace vrem::cli {

using namespace document;

namespace {

const QString kCommand = QStringLiteral("ani");

// The options that make a file beyond the builder's.
const QStringList kStepOptions = {QStringLiteral("rates"), QStringLiteral("durations"), QStringLiteral("seq"),
                                  QStringLiteral("size"),  QStringLiteral("hotspot"),   QStringLiteral("depth"),
                                  QStringLiteral("title"), QStringLiteral("author")};

// "A,B,C" of whole numbers from min to max; nothing when one is not.
std::optional<std::vector<int>> parseList(const QString& text, int min, int max)
{
    std::vector<int> out;
    // An empty part is kept by split and refused by parseInt, so "1,,2", "1,2," and an empty text
    // all give nothing. A list that is returned therefore has at least one number.
    for (const QString& part : text.split(QLatin1Char(','))) {
        const auto n = parseInt(part.trimmed(), min, max);
        if (!n)
            return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

// The file of the step options: frames from any input, a time per step, a sequence, texts.
int buildSteps(const ParsedArgs& parsed, int defaultRate)
{
    // Option values are checked before any input is read, so a bad one ends the command without
    // converting anything. Only the two checks that need the frame count, the range of --seq and
    // the number of times, wait until the inputs are loaded.
    ConvertSettings settings;
    settings.type = OutputType::Cursor;
    settings.depth = 32;
    if (parsed.has(QStringLiteral("depth"))) {
        const auto depth = parseInt(parsed.last(QStringLiteral("depth")), 1, 32);
        // The range alone would let through depths such as 16, so the list has the last word.
        if (!depth || !QList<int>{1, 4, 8, 24, 32}.contains(*depth)) {
            reporter().usageError(kCommand, QStringLiteral("bad depth \"%1\" (use 1, 4, 8, 24 or 32)")
                                                .arg(parsed.last(QStringLiteral("depth"))));
            return kExitUsage;
        }
        settings.depth = *depth;
    }
    if (parsed.has(QStringLiteral("size"))) {
        const auto size = parseSize(parsed.last(QStringLiteral("size")));
        if (!size) {
            reporter().usageError(kCommand, QStringLiteral("bad size \"%1\" (use WxH or N, sides of 1 to 256 pixels)")
                                                .arg(parsed.last(QStringLiteral("size"))));
            return kExitUsage;
        }
        // One size replaces whatever list the settings start with. Without --size that list stays
        // at its default.
        settings.sizes = {*size};
    }
    settings.hotspot = QPoint(0, 0); // as for cursors made from pictures
    if (parsed.has(QStringLiteral("hotspot"))) {
        settings.hotspot = parsePoint(parsed.last(QStringLiteral("hotspot")));
        // The optional in the settings doubles as the parse result: text that is no point empties
        // it, overwriting the 0,0 set above, and that is what is tested here.
        if (!settings.hotspot) {
            reporter().usageError(kCommand, QStringLiteral("bad hotspot \"%1\" (use X,Y)")
                                                .arg(parsed.last(QStringLiteral("hotspot"))));
            return kExitUsage;
        }
    }
    std::optional<std::vector<int>> seq;
    if (parsed.has(QStringLiteral("seq"))) {
        // Frame numbers count from 1. The upper bound here is only a coarse limit, since how many
        // frames the inputs give is not known yet.
        seq = parseList(parsed.last(QStringLiteral("seq")), 1, maxAnimationFrames());
        if (!seq) {
            reporter().usageError(kCommand, QStringLiteral("bad sequence \"%1\" (use frame numbers from 1, "
                                                           "separated by commas)")
                                                .arg(parsed.last(QStringLiteral("seq"))));
            return kExitUsage;
        }
    }
    if (parsed.has(QStringLiteral("rates")) && parsed.has(QStringLiteral("durations"))) {
        reporter().usageError(kCommand, QStringLiteral("give --rates or --durations, not both"));
        return kExitUsage;
    }
    std::optional<std::vector<int>> times; // jiffies per step
    // At most one of the two options is present after the check above, so times is set once or
    // stays empty.
    for (const QString& option : {QStringLiteral("rates"), QStringLiteral("durations")}) {
        if (!parsed.has(option))
            continue;
        const bool ms = option == QLatin1String("durations");
        times = parseList(parsed.last(option), 1, 0x7fffffff);
        if (!times) {
            reporter().usageError(kCommand, QStringLiteral("bad --%1 \"%2\" (use %3 of 1 or more, separated by commas)")
                                                .arg(option, parsed.last(option),
                                                     ms ? QStringLiteral("milliseconds") : QStringLiteral("jiffies")));
            return kExitUsage;
        }
        // Milliseconds are turned into jiffies in place, so from here on the code need not know
        // which option the times came from.
        if (ms)
            for (int& t : *times)
                t = static_cast<int>(jiffiesOf(t));
    }

    // Frames of all inputs in command-line order, and one input may give several. The numbers of
    // --seq run across inputs: when the first file gives 3 frames, the first frame of the second
    // file is number 4.
    std::vector<CursorFrame> frames;
    bool failed = false;
    for (const QString& path : parsed.positional) {
        auto of = cursorFramesOf(path, settings);
        if (!of.ok()) {
            reporter().error(path, of.error);
            // The loop goes on after a failure so that one run reports every input that cannot be
            // used. Nothing is written afterwards, because a missing input would shift the frame
            // numbers.
            failed = true;
            continue;
        }
        for (CursorFrame& f : of.value)
            frames.push_back(std::move(f));
    }
    if (failed)
        return kExitFailed;
    const QString output = parsed.last(QStringLiteral("output"));
    std::vector<int> order;
    if (seq) {
        for (int i : *seq) {
            // This keeps the index into frames valid below: parseList has already refused numbers
            // under 1, and here "1,2,5" with 4 frames is refused for its 5. A number can be named
            // twice, so "1,2,1" gives the order 0, 1, 0 and three steps from two frames.
            if (i > static_cast<int>(frames.size())) {
                reporter().usageError(kCommand, QStringLiteral("--seq names frame %1; the inputs give %2")
                                                    .arg(i)
                                                    .arg(frames.size()));
                return kExitUsage;
            }
            order.push_back(i - 1);
        }
    } else {
        for (std::size_t i = 0; i < frames.size(); ++i)
            order.push_back(static_cast<int>(i));
    }
    // Times belong to steps, not to frames. With --seq 1,2,1 over two frames, either one time or
    // three are accepted, and two are refused.
    if (times && times->size() != 1 && times->size() != order.size()) {
        reporter().usageError(kCommand, QStringLiteral("%1 times for %2 steps (give one, or one per step)")
                                            .arg(times->size())
                                            .arg(order.size()));
        return kExitUsage;
    }
    std::vector<ani::AniStep> steps;
    for (std::size_t s = 0; s < order.size(); ++s) {
        const CursorFrame& frame = frames[static_cast<std::size_t>(order[s])];
        // The time of a step is chosen in this order: a time from --rates or --durations, where a
        // single one serves all steps, then the frame's own delay, then the interval. So
        // --interval has an effect only on frames that bring no delay, and only when no times were
        // given.
        std::uint32_t jiffies = static_cast<std::uint32_t>(defaultRate);
        if (times)
            jiffies = static_cast<std::uint32_t>((*times)[times->size() == 1 ? 0 : s]);
        else if (frame.delayMs)
            jiffies = jiffiesOf(*frame.delayMs);
        // The frame is only read here and not moved from, because a later step of the sequence may
        // use it again.
        steps.push_back({frame.file, jiffies});
    }
    // An option that is absent leaves its text unset, while one given with an empty value sets an
    // empty text.
    std::optional<std::string> title, author;
    if (parsed.has(QStringLiteral("title")))
        title = parsed.last(QStringLiteral("title")).toStdString();
    if (parsed.has(QStringLiteral("author")))
        author = parsed.last(QStringLiteral("author")).toStdString();
    const auto file = animatedCursorOfSteps(steps, title, author);
    if (!file.ok()) {
        // The inputs were all read by now, so a failure to build is reported against the output
        // file.
        reporter().error(output, file.error);
        return kExitFailed;
    }
    const QString error = writeOutputFile(output, file.value);
    if (!error.isEmpty()) {
        reporter().error(output, QStringLiteral("cannot write: ") + error);
        return kExitFailed;
    }
    return kExitOk;
}

// Whether every input is a file the builder takes whole.
bool onlyCursorFiles(const QStringList& paths)
{
    // True for an empty list as well, but runAni has refused that before it asks.
    return std::all_of(paths.begin(), paths.end(), isBuilderInput);
}

} // namespace

int runAni(const QStringList& args)
{
    const auto parsed = parseArgs(kCommand, args,
                                  {{QStringLiteral("output"), u'o'},
                                   {QStringLiteral("interval"), u'i'},
                                   {QStringLiteral("rates"), {}},
                                   {QStringLiteral("durations"), {}},
                                   {QStringLiteral("seq"), {}},
                                   {QStringLiteral("size"), u's'},
                                   {QStringLiteral("hotspot"), {}},
                                   {QStringLiteral("depth"), {}},
                                   {QStringLiteral("title"), {}},
                                   {QStringLiteral("author"), {}}});
    if (!parsed)
        return kExitUsage;
    // Help comes before the check for files and -o, so that "ani --help" works alone.
    if (parsed->help) {
        printText(helpText(kCommand));
        return kExitOk;
    }
    if (parsed->positional.isEmpty() || !parsed->has(QStringLiteral("output"))) {
        reporter().usageError(kCommand, QStringLiteral("give -o OUT.ani and the frame files"));
        return kExitUsage;
    }
    // The builder's interval box starts at 10.
    const QString interval = parsed->has(QStringLiteral("interval")) ? parsed->last(QStringLiteral("interval"))
                                                                     : QStringLiteral("10");
    // The builder reads whatever number a text starts with; here the whole value must be one.
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d*)?$"));
    // The pattern wants digits with an optional fraction: "33", "33." and "33.5" pass, while "-5",
    // ".5" and "20ms" never reach displayRate. A number that displayRate itself refuses ends in
    // the same usage error.
    const auto rate = number.match(interval.trimmed()).hasMatch() ? ani::displayRate(interval) : std::nullopt;
    if (!rate) {
        reporter().usageError(kCommand,
                              QStringLiteral("bad interval \"%1\" (use milliseconds, 1 or more)").arg(interval));
        return kExitUsage;
    }

    // Pictures, animations or any step option: a file with those. Else the builder's file,
    // byte for byte.
    const bool steps = std::any_of(kStepOptions.begin(), kStepOptions.end(),
                                   [&](const QString& option) { return parsed->has(option); });
    // The interval is not among the step options, so giving it alone keeps the builder's file. A
    // single input that the builder does not take sends all inputs through buildSteps.
    if (steps || !onlyCursorFiles(parsed->positional))
        return buildSteps(*parsed, *rate);

    const auto file = ani::buildAnimatedCursor(
        parsed->positional, *rate,
        [](const QString& path) -> std::optional<ani::FrameBytes> {
            // The callback reports a read failure itself, with the path at hand, and hands the
            // builder an empty result.
            auto bytes = cursorFileOf(path);
            if (!bytes.ok()) {
                reporter().error(path, bytes.error);
                return std::nullopt;
            }
            // The move is needed: returning a member of a local object would copy the bytes
            // otherwise.
            return std::move(bytes.value);
        },
        ani::FrameFailure::ReadEveryFrame);
    // The result has two layers. An empty one gets no message here, as the callback has named the
    // frames it could not read; one that holds an error has not been reported yet, which is done
    // below.
    if (!file)
        return kExitFailed;

    const QString output = parsed->last(QStringLiteral("output"));
    if (!file->ok()) {
        // chopped(1) takes off the last character of the builder's text, so the text must not be
        // empty.
        reporter().error(output, QString::fromStdString(file->error.text).chopped(1));
        return kExitFailed;
    }
    const QString error = writeOutputFile(output, file->value);
    if (!error.isEmpty()) {
        reporter().error(output, QStringLiteral("cannot write: ") + error);
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace vrem::cli
