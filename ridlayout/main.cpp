// ridlayout: the authors' command beside the game's tool. The game never runs it.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <exception>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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
    // Index 0 is the program's own name. The first value that is cs or en decides; another one,
    // such as "--lang=de", is passed over here and left for the parser's check to refuse.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        std::string value;
        // A closing "--lang" with nothing after it leaves the value empty, which matches neither
        // language. In the joined form the 7 characters of "--lang=" are cut off, so "--lang=cs"
        // gives "cs".
        if (args[i] == "--lang" && i + 1 < args.size())
            value = args[i + 1];
        else if (args[i].rfind("--lang=", 0) == 0)
            value = args[i].substr(7);
        if (value == "cs") return ridlayout::Language::czech;
        if (value == "en") return ridlayout::Language::english;
    }
    // Reached when the command line names no language that is known.
    return ridlayout::usersLanguage();
}

// The paths of a start without a command; --lang, which chosenLanguage
// takes wherever it stands, is none of them.
std::vector<std::string> droppedPaths(const std::vector<std::string>& args) {
    std::vector<std::string> paths;
    // With no arguments beyond the program's name this yields an empty list, which handleDropped
    // answers with its short help. startedWithPathsAlone turns down a first argument that begins
    // with "-", so here --lang can only stand after a path.
    for (std::size_t i = 1; i < args.size(); ++i) {
        // The separate form takes two words: this step skips the value and the loop's own step
        // moves on. From "a.mjo --lang cs b.mjo" remain a.mjo and b.mjo.
        if (args[i] == "--lang" && i + 1 < args.size())
            ++i;
        else if (args[i].rfind("--lang=", 0) != 0)
            paths.push_back(args[i]);
    }
    return paths;
}

// CLI11's own messages, each matched whole by its English wording, its
// parts (names, values) kept in the translation.
std::string parseMessage(const std::string& english) {
    // The first form that matches wins, so narrow wordings stand before wide ones. "A subcommand
    // is required" would also fit "{1} is required", and "--deals: Value 0 not in range 1 to
    // 100000" would fit "{1}: {2} not in {3}" with "Value 0" and "range 1 to 100000" as its parts.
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
        // The form becomes a regular expression in which each placeholder is a capture group.
        // Groups are numbered by where they stand, whatever digit the placeholder bears, so a form
        // must have {1}, {2} and so on in rising order from the left.
        std::string pattern;
        for (const char* c = form; *c; ++c) {
            if (c[0] == '{' && c[1] >= '1' && c[1] <= '9' && c[2] == '}') {
                pattern += "(.+?)";
                // Two characters here and one in the loop's step pass over the three of "{1}".
                c += 2;
            } else {
                // A character with a meaning in regular expressions is escaped, so that the
                // wording matches only itself.
                if (std::string_view("\\^$.|?*+()[]{}").find(*c) != std::string_view::npos) pattern += '\\';
                pattern += *c;
            }
        }
        std::smatch parts;
        // The match must cover the whole message, which makes even a lazy last group reach to the
        // end. "FILE is required" gives the one part "FILE".
        if (!std::regex_match(english, parts, std::regex(pattern))) continue;
        std::vector<std::string> found;
        for (std::size_t k = 1; k < parts.size(); ++k) found.push_back(parts[k].str());
        // The call below reads four parts whatever the form has; the ones it lacks become empty
        // strings. A form with a {5} would need both this number and that call extended.
        found.resize(4);
        return ridlayout::tr(form, {found[0], found[1], found[2], found[3]});
    }
    // A wording that is not in the table is still shown, in CLI11's English.
    return english;
}

// What CLI11 would print on the console: the help, or the version.
int printed(const CLI::App& app, const CLI::Error& e) {
    // CLI11 writes into these two strings instead of the console, and the text then leaves through
    // the platform's own writer. The exit call must come first, since it fills both and also
    // yields the code, 0 for help and version.
    std::ostringstream out, err;
    const int code = app.exit(e, out, err);
    platform::writeText(platform::Stream::out, out.str());
    platform::writeText(platform::Stream::err, err.str());
    return code;
}

// What the command line sets; each command reads its own part.
struct Settings {
    // Several commands can share one field because a run parses exactly one command.
    std::vector<std::string> files;  // FILE... of import, check, why and stats
    std::string file;                // FILE of export and show
    ridlayout::ImportOptions import;
    // The parser fills this plain number; it reaches the optional seed in the import options only
    // when --seed was given.
    std::uint32_t importSeed = 0;
    // Set while import's options are added, and owned by the CLI::App, so it is valid only as long
    // as that lives.
    CLI::Option* importSeedGiven = nullptr;
    std::string format = "text", exportTo;
    std::string png;
    bool order = false, stuck = false;
    ridlayout::StatsOptions stats;
};

// A command: its name and help (marked, worded in the language in use when
// the command line is set up), how its options are added, and what it runs.
// The help lists the commands in this order.
struct Command {
    const char* name;
    const char* help;
    // Plain function pointers: the lambdas in the table cannot capture anything, so whatever the
    // options set reaches the command through Settings.
    void (*addOptions)(CLI::App& command, Settings& settings);
    int (*run)(Settings& settings);
};

using ridlayout::marked;
using ridlayout::tr;

// A new command needs only an entry here: main takes from this table the names that are not
// dropped paths, the subcommands and what to run. The texts are only marked, not translated,
// because the table is built before main has chosen a language.
const Command commands[] = {
    {"import",
     marked("Write each layout of the files as DIR/<name>.mjo. Formats: plain text (lines \"layer column row\", "
            "# comments; UTF-8, or UTF-16 with its byte order mark), GNOME Mahjongg XML maps (every map of the file), "
            "KMahjongg .layout v1.0 and v1.1, and layout files (.mjo), whose tiles stay where they stand; chosen "
            "by content. <name> is the map's name, else the file's name without its extension (\"stdin\" for -), "
            "without the characters that the game's settings line or Windows cannot carry in a name "
            "(& = , the character of code 26, \\ / : * ? \" < > |, control characters; on Windows also the letters "
            "outside the ANSI code page, in which the game's tool lists its folder) and without trailing dots "
            "and spaces; a layout whose name is then empty or a Windows device name (CON, NUL, COM1, ...) is "
            "refused. An existing DIR/<name>.mjo is kept and the layout refused, unless --force is given."),
     [](CLI::App& c, Settings& s) {
         c.add_option("FILE", s.files,
                      tr("Layout files to import; - reads standard input (wildcards such as in\\*.layout are expanded "
                         "on Windows too)"))
             ->required();
         c.add_option("-o,--output", s.import.outDir, tr("Folder for the .mjo files (default: the current folder)"));
         c.add_flag("--force", s.import.force, tr("Replace a DIR/<name>.mjo that exists already"));
         c.add_flag("--deal", s.import.deal, tr("Deal faces into the files, as the game's generator does"));
         // The option itself is kept because the number alone cannot tell "--seed 0" from no seed
         // at all.
         s.importSeedGiven = c.add_option("--seed", s.importSeed, tr("Seed of the search and the deal (default: the clock)"));
     },
     [](Settings& s) {
         // The option converts to true when it stood on the command line. Otherwise the seed stays
         // absent and the import takes one from the clock.
         if (*s.importSeedGiven) s.import.seed = s.importSeed;
         return ridlayout::importLayouts(s.files, s.import);
     }},
    {"export",
     marked("Write the tiles of a .mjo file as plain text (\"layer column row\" lines, in the file's order), as a "
            "KMahjongg .layout (v1.1) or as a GNOME Mahjongg map file of one map named after the file; import reads "
            "each back as the same board. On standard output unless -o names a file"),
     [](CLI::App& c, Settings& s) {
         // Bound to a single string, so a second file name is refused by the parser as not
         // expected.
         c.add_option("FILE", s.file, tr("The .mjo file; - reads standard input"))->required();
         c.add_option("--format", s.format, tr("text (the default), kmahjongg or gnome"))
             ->check(CLI::IsMember({"text", "kmahjongg", "gnome"}));
         // Left empty without -o, which exportLayout takes as standard output.
         c.add_option("-o,--output", s.exportTo,
                      tr("The file to write, replaced whole; never the input, a .mjo file or another layout file"));
     },
     [](Settings& s) { return ridlayout::exportLayout(s.file, s.format, s.exportTo); }},
    {"check",
     marked("Verify .mjo files section by section and replay their removal order; one line per file, which for a "
            "faulty file also says why its board cannot be cleared, or that only its order is wrong"),
     [](CLI::App& c, Settings& s) {
         c.add_option("FILE", s.files, tr("The .mjo files, each read once; - reads standard input"))->required();
     },
     [](Settings& s) { return ridlayout::checkLayouts(s.files); }},
    {"why",
     marked("Say whether each layout can be cleared in pairs of free tiles, and if not, why: an odd number of tiles, "
            "or the position with the fewest tiles left that the exact search reaches, those tiles (layer column row) "
            "and what holds them. Exit code 1 when one cannot be cleared"),
     [](CLI::App& c, Settings& s) {
         c.add_option("FILE", s.files, tr("The .mjo files, or layouts in a format import reads; - reads standard input"))
             ->required();
     },
     [](Settings& s) { return ridlayout::explainLayouts(s.files); }},
    {"show",
     marked("Draw a .mjo file as a PNG picture, faces numbered when dealt; a file import reads is drawn as import "
            "would take it (its first layout), also when it cannot be cleared. It never writes over its input, "
            "nor over a .mjo file or any other layout file"),
     [](CLI::App& c, Settings& s) {
         c.add_option("FILE", s.file,
                      tr("The .mjo file, or a file import reads; - reads standard input (then -o is needed)"))
             ->required();
         // Stays empty without -o, so the default name is for showLayout to settle.
         c.add_option("-o,--output", s.png, tr("The picture to write (default: FILE with .png)"));
         c.add_flag("--order", s.order, tr("Number each tile with the pair of the removal order that takes it off"));
         c.add_flag("--stuck", s.stuck,
                    tr("Hatch the tiles that ridlayout why reports as left at best, with a legend line under the "
                       "picture"));
     },
     [](Settings& s) { return ridlayout::showLayout(s.file, s.png, s.order, s.stuck); }},
    {"stats",
     marked("Tiles per layer, tiles free at the start, and how hard it plays: the layout dealt many times as the "
            "game deals it, each deal played many times at random (each move a random pair of free tiles whose faces "
            "match), the median, 10th and 90th percentile of the share of plays that clear a deal, each with its 95% "
            "range; for a dealt file also where its own deal falls. A random player is not a person: compare layouts, "
            "do not read it as a player's chance"),
     [](CLI::App& c, Settings& s) {
         c.add_option("FILE", s.files, tr("The .mjo files, dealt or not; - reads standard input"))->required();
         // Both ends are allowed, so layoutStats gets at least one deal and one play from the
         // command line. At the upper ends 100000 deals of 1000000 plays make 100000000000 plays,
         // more than a 32-bit int holds.
         c.add_option("--deals", s.stats.deals, tr("Deals to make (default 50)"))->check(CLI::Range(1, 100000));
         c.add_option("--plays", s.stats.plays, tr("Random plays of each deal (default 200)"))
             ->check(CLI::Range(1, 1000000));
         // Without --seed the fixed default of StatsOptions applies, not the clock as in import.
         c.add_option("--seed", s.stats.seed, tr("Seed of the deals and the plays (default 1)"));
     },
     [](Settings& s) { return ridlayout::layoutStats(s.files, s.stats); }},
};

// The whole command line in CLI11, its labels and help in the language in
// use; `language` takes --lang (chosen before, see chosenLanguage).
void setUp(CLI::App& app, std::string& language) {
    // A subcommand takes over the formatter, the option group, the help flag and the fallthrough
    // setting from its parent at the moment it is added. All of this must therefore be set before
    // main adds the commands, or their help would keep CLI11's English wording.
    for (const char* label : {marked("Usage"), marked("OPTIONS"), marked("SUBCOMMAND"), marked("SUBCOMMANDS"),
                              marked("Positionals"), marked("REQUIRED"), marked("Needs"), marked("Excludes")})
        app.get_formatter()->label(label, tr(label));
    app.option_defaults()->group(tr("Options"));
    app.set_help_flag("-h,--help", tr("Print this help message and exit"));
    // Exactly one command, neither none nor two; main relies on it when it looks for the one to
    // run.
    app.require_subcommand(1);
    app.set_version_flag("--version", "ridlayout " RIDTOOL_VERSION, tr("Display program version information and exit"));
    // The language is in use already by now. Declaring the option makes the parser accept it, list
    // it in the help and refuse values other than cs and en.
    app.add_option("--lang", language, tr("The language of the messages: cs (Czech) or en (English); by default the user's"))
        ->check(CLI::IsMember({"cs", "en"}));
    // --lang may follow the command too.
    app.fallthrough();
}

// The exit code when the parse ends the run: the help or the version
// printed, or a mistake said; none when a command is to run.
std::optional<int> parse(CLI::App& app, std::vector<std::string>& arguments) {
    // The pointers lead into the strings of `arguments`, which must not be changed or resized
    // until the parse is over.
    std::vector<char*> argp;
    for (std::string& a : arguments) argp.push_back(a.data());
    // The closing null that an argv has; the count passed below leaves it out.
    argp.push_back(nullptr);
    // CLI11 reports help and version as exceptions too, and their types derive from ParseError.
    // The handler for ParseError must stay last, or "--help" would end as a mistake with code 2.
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
        // 2 stands for a command line that could not be understood; an error raised while a
        // command runs gives 1 in guarded.
        return 2;
    }
    return std::nullopt;
}

// An error raised anywhere below a command ends the run with its message.
template <class Run>
int guarded(Run run) {
    // Only exceptions derived from std::exception are turned into a message and code 1; another
    // type would pass through.
    try {
        return run();
    } catch (const std::exception& e) {
        ridlayout::error(e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Authors' files may bear names in any script, also outside the ANSI code page.
    platform::useUtf8FileNames();
    std::vector<std::string> arguments = platform::programArguments(argc, argv);
    // This must precede the first use of tr: the help texts are translated while the command line
    // is set up, and a later change of language would not reach them.
    ridlayout::useLanguage(chosenLanguage(arguments));
    // Explorer starts it with the dropped files alone, or with nothing.
    std::vector<std::string> names;
    for (const Command& command : commands) names.emplace_back(command.name);
    // Asked before CLI11 sees the arguments, since it would refuse a bare path for want of a
    // command. Command names go first: with a file called "check" in the current folder,
    // "ridlayout check" is still the command.
    if (ridlayout::startedWithPathsAlone(arguments, names))
        return guarded([&] { return ridlayout::handleDropped(droppedPaths(arguments)); });

    CLI::App app{tr("ridlayout: check, explain, preview, measure, import and export layout files (.mjo) of Rid Oruvu")};
    std::string language;
    setUp(app, language);
    // The options hold references to these fields, so the object has to stay in place until the
    // command has run.
    Settings settings;
    std::vector<CLI::App*> added;
    for (const Command& command : commands) {
        CLI::App* sub = app.add_subcommand(command.name, tr(command.help));
        command.addOptions(*sub, settings);
        sub->group(tr("Subcommands"));
        // Kept in the order of the table, so that added[k] belongs to commands[k]. The app owns
        // the subcommands; these are only pointers to them.
        added.push_back(sub);
    }
    if (const std::optional<int> code = parse(app, arguments)) return *code;
    // Exactly one command was given.
    return guarded([&] {
        // A subcommand converts to true when it was parsed. For "ridlayout check a.mjo" the
        // entries 0 and 1 are false, entry 2 is true, and commands[2] runs checkLayouts.
        for (std::size_t k = 0; k < added.size(); ++k)
            if (*added[k]) return commands[k].run(settings);
        // Not reached while the setup requires one command; the lambda still has to return a value
        // on this path.
        return 0;
    });
}
