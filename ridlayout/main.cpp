// ridlayout: the authors' command beside the game's tool. The game never runs it.
#include <CLI/CLI.hpp>
#include <exception>
#include <regex>
#include <sstream>

#include "platform/os/arguments.h"
#include "platform/os/console.h"
#include "platform/os/os.h"
#include "ridlayout/commands.h"
#include "ridlayout/dropped.h"
#include "ridlayout/shared.h"
#include "ridlayout/translation.h"

namespace {

// The help is worded before the command line is parsed: --lang is looked
// for first, wherever it stands before a "--".
ridlayout::Language chosenLanguage(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        std::string value;
        if (args[i] == "--lang" && i + 1 < args.size())
            value = args[i + 1];
        else if (args[i].rfind("--lang=", 0) == 0)
            value = args[i].substr(7);
        if (value == "cs") return ridlayout::Language::czech;
        if (value == "en") return ridlayout::Language::english;
    }
    return ridlayout::usersLanguage();
}

// CLI11's own messages, each matched whole by its English wording, its
// parts (names, values) kept in the translation.
std::string parseMessage(const std::string& english) {
    static const char* const forms[] = {
        ridlayout::marked("A subcommand is required"),
        ridlayout::marked("{1} is required"),
        ridlayout::marked("The following argument was not expected: {1}"),
        ridlayout::marked("The following arguments were not expected: {1}"),
        ridlayout::marked("{1}: Value {2} not in range {3} to {4}"),
        ridlayout::marked("{1}: {2} not in {3}"),
        ridlayout::marked("Could not convert: {1} = {2}"),
        ridlayout::marked("{1}: {2} required {3} missing"),
        ridlayout::marked("{1}: too many inputs for a flag"),
    };
    for (const char* form : forms) {
        std::string pattern;
        for (const char* c = form; *c; ++c) {
            if (c[0] == '{' && c[1] >= '1' && c[1] <= '9' && c[2] == '}') {
                pattern += "(.+?)";
                c += 2;
            } else {
                if (std::string_view("\\^$.|?*+()[]{}").find(*c) != std::string_view::npos) pattern += '\\';
                pattern += *c;
            }
        }
        std::smatch parts;
        if (!std::regex_match(english, parts, std::regex(pattern))) continue;
        std::vector<std::string> found;
        for (std::size_t k = 1; k < parts.size(); ++k) found.push_back(parts[k].str());
        found.resize(4);
        return ridlayout::tr(form, {found[0], found[1], found[2], found[3]});
    }
    return english;
}

// What CLI11 would print on the console: the help, or the version.
int printed(const CLI::App& app, const CLI::Error& e) {
    std::ostringstream out, err;
    const int code = app.exit(e, out, err);
    platform::writeText(platform::Stream::out, out.str());
    platform::writeText(platform::Stream::err, err.str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Authors' files may bear names in any script, also outside the ANSI code page.
    platform::useUtf8FileNames();
    std::vector<std::string> arguments = platform::programArguments(argc, argv);
    ridlayout::useLanguage(chosenLanguage(arguments));
    // Explorer starts it with the dropped files alone, or with nothing.
    if (ridlayout::startedWithPathsAlone(arguments)) {
        try {
            return ridlayout::handleDropped({arguments.begin() + 1, arguments.end()});
        } catch (const std::exception& e) {
            ridlayout::error(e.what());
            return 1;
        }
    }
    std::vector<char*> argp;
    for (std::string& a : arguments) argp.push_back(a.data());
    argp.push_back(nullptr);

    using ridlayout::tr;

    CLI::App app{tr("ridlayout: check, explain, preview, measure, import and export layout files (.mjo) of Rid Oruvu")};
    for (const char* label : {ridlayout::marked("Usage"), ridlayout::marked("OPTIONS"), ridlayout::marked("SUBCOMMAND"),
                              ridlayout::marked("SUBCOMMANDS"), ridlayout::marked("Positionals"),
                              ridlayout::marked("REQUIRED"), ridlayout::marked("Needs"),
                              ridlayout::marked("Excludes")})
        app.get_formatter()->label(label, tr(label));
    app.option_defaults()->group(tr("Options"));
    app.set_help_flag("-h,--help", tr("Print this help message and exit"));
    app.require_subcommand(1);
    app.set_version_flag("--version", "ridlayout " RIDTOOL_VERSION, tr("Display program version information and exit"));
    std::string language;
    app.add_option("--lang", language, tr("The language of the messages: cs (Czech) or en (English); by default the user's"))
        ->check(CLI::IsMember({"cs", "en"}));
    // --lang may follow the command too.
    app.fallthrough();

    std::vector<std::string> files;
    ridlayout::ImportOptions importOptions;
    std::uint32_t seed = 0;
    CLI::App* import = app.add_subcommand(
        "import",
        tr("Write each layout of the files as DIR/<name>.mjo. Formats: plain text (lines \"layer column row\", "
           "# comments; UTF-8, or UTF-16 with its byte order mark), GNOME Mahjongg XML maps (every map of the file), "
           "KMahjongg .layout v1.0 and v1.1, and layout files (.mjo), whose tiles stay where they stand; chosen "
           "by content. <name> is the map's name, else the file's name without its extension (\"stdin\" for -), "
           "without the characters that the game's settings line or Windows cannot carry in a name "
           "(& = , the character of code 26, \\ / : * ? \" < > |, control characters; on Windows also the letters "
           "outside the ANSI code page, in which the game's tool lists its folder) and without trailing dots "
           "and spaces; a layout whose name is then empty or a Windows device name (CON, NUL, COM1, ...) is "
           "refused. An existing DIR/<name>.mjo is kept and the layout refused, unless --force is given."));
    import
        ->add_option("FILE", files,
                     tr("Layout files to import; - reads standard input (wildcards such as in\\*.layout are expanded "
                     "on Windows too)"))
        ->required();
    import->add_option("-o,--output", importOptions.outDir, tr("Folder for the .mjo files (default: the current folder)"));
    import->add_flag("--force", importOptions.force, tr("Replace a DIR/<name>.mjo that exists already"));
    import->add_flag("--deal", importOptions.deal, tr("Deal faces into the files, as the game's generator does"));
    CLI::Option* seedOption =
        import->add_option("--seed", seed, tr("Seed of the search and the deal (default: the clock)"));

    std::string file;
    std::string format = "text", exportTo;
    CLI::App* exporter = app.add_subcommand(
        "export",
        tr("Write the tiles of a .mjo file as plain text (\"layer column row\" lines, in the file's order), as a "
        "KMahjongg .layout (v1.1) or as a GNOME Mahjongg map file of one map named after the file; import reads "
        "each back as the same board. On standard output unless -o names a file"));
    exporter->add_option("FILE", file, tr("The .mjo file; - reads standard input"))->required();
    exporter->add_option("--format", format, tr("text (the default), kmahjongg or gnome"))
        ->check(CLI::IsMember({"text", "kmahjongg", "gnome"}));
    exporter->add_option("-o,--output", exportTo,
                         tr("The file to write, replaced whole; never the input, a .mjo file or another layout file"));

    std::vector<std::string> checked;
    CLI::App* check = app.add_subcommand(
        "check",
        tr("Verify .mjo files section by section and replay their removal order; one line per file, which for a "
        "faulty file also says why its board cannot be cleared, or that only its order is wrong"));
    check->add_option("FILE", checked, tr("The .mjo files, each read once; - reads standard input"))->required();

    std::vector<std::string> asked;
    CLI::App* why = app.add_subcommand(
        "why",
        tr("Say whether each layout can be cleared in pairs of free tiles, and if not, why: an odd number of tiles, "
        "or the position with the fewest tiles left that the exact search reaches, those tiles (layer column row) "
        "and what holds them. Exit code 1 when one cannot be cleared"));
    why->add_option("FILE", asked, tr("The .mjo files, or layouts in a format import reads; - reads standard input"))
        ->required();

    std::string png;
    bool order = false, stuck = false;
    CLI::App* show = app.add_subcommand(
        "show",
        tr("Draw a .mjo file as a PNG picture, faces numbered when dealt; a file import reads is drawn as import "
        "would take it (its first layout), also when it cannot be cleared. It never writes over its input, "
        "nor over a .mjo file or any other layout file"));
    show->add_option("FILE", file, tr("The .mjo file, or a file import reads; - reads standard input (then -o is needed)"))
        ->required();
    show->add_option("-o,--output", png, tr("The picture to write (default: FILE with .png)"));
    show->add_flag("--order", order, tr("Number each tile with the pair of the removal order that takes it off"));
    show->add_flag("--stuck", stuck,
                   tr("Hatch the tiles that ridlayout why reports as left at best, with a legend line under the picture"));

    std::vector<std::string> measured;
    ridlayout::StatsOptions statsOptions;
    CLI::App* stats = app.add_subcommand(
        "stats",
        tr("Tiles per layer, tiles free at the start, and how hard it plays: the layout dealt many times as the "
        "game deals it, each deal played many times at random (each move a random pair of free tiles whose faces "
        "match), the median, 10th and 90th percentile of the share of plays that clear a deal, each with its 95% "
        "range; for a dealt file also where its own deal falls. A random player is not a person: compare layouts, "
        "do not read it as a player's chance"));
    stats->add_option("FILE", measured, tr("The .mjo files, dealt or not; - reads standard input"))->required();
    stats->add_option("--deals", statsOptions.deals, tr("Deals to make (default 50)"))->check(CLI::Range(1, 100000));
    stats->add_option("--plays", statsOptions.plays, tr("Random plays of each deal (default 200)"))
        ->check(CLI::Range(1, 1000000));
    stats->add_option("--seed", statsOptions.seed, tr("Seed of the deals and the plays (default 1)"));

    for (CLI::App* command : {import, exporter, check, why, show, stats}) command->group(tr("Subcommands"));

    try {
        app.parse(static_cast<int>(arguments.size()), argp.data());
    } catch (const CLI::CallForHelp& e) {
        return printed(app, e);
    } catch (const CLI::CallForAllHelp& e) {
        return printed(app, e);
    } catch (const CLI::CallForVersion& e) {
        return printed(app, e);
    } catch (const CLI::ParseError& e) {
        platform::writeText(platform::Stream::err,
                            "ridlayout: " + tr("{1} (see ridlayout --help)", {parseMessage(e.what())}) + "\n");
        return 2;
    }
    try {
        if (*import) {
            if (*seedOption) importOptions.seed = seed;
            return ridlayout::importLayouts(files, importOptions);
        }
        if (*exporter) return ridlayout::exportLayout(file, format, exportTo);
        if (*check) return ridlayout::checkLayouts(checked);
        if (*why) return ridlayout::explainLayouts(asked);
        if (*show) return ridlayout::showLayout(file, png, order, stuck);
        return ridlayout::layoutStats(measured, statsOptions);
    } catch (const std::exception& e) {
        ridlayout::error(e.what());
        return 1;
    }
}
