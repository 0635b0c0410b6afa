// The part of brindavel-lines every command shares: its options, where the
// data is, the help, the version, and the usage line after a usage error.
#include "lines_cli.h"

#include "core/citations.h"
#include "core/element/data_folder.h"
#include "core/element/element_record.h"
#include "core/physics/xraylib_data.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <span>
#include <utility>

#ifndef BRINDAVEL_VERSION
#define BRINDAVEL_VERSION "unknown"
#endif
// The installed element files, relative to the program's folder.
#ifndef BRINDAVEL_INSTALLED_HOME
#define BRINDAVEL_INSTALLED_HOME "../share/brindavel"
#endif

namespace brindavel::cli {

namespace {

constexpr std::string_view kProgram = "brindavel-lines";

constexpr Option kCommonOptions[] = {
    {"--data", "DIR",
     "the element files (default: Data in the working directory, else\n"
     "the installed ones, as the windows find them)"},
    {"--format", "F", "tsv (default), csv (RFC 4180) or json (an object a row)"},
    {"--verbose", "", "say on stderr which data folder was read"},
};

constexpr std::string_view kIntro =
    "Every K, L and M line of the elements in the data folder, from their\n"
    "element files and the xraylib library, for scripts. Output is a table\n"
    "with a header row: tab-separated by default, \"---\" where a value is\n"
    "unknown, numbers with a period in any locale. --format csv writes RFC 4180\n"
    "(empty where unknown); --format json one document {\"source\": {...},\n"
    "\"columns\": [...], \"rows\": [{...}]} with numbers as numbers and null\n"
    "where unknown.\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 done, 1 data or spectrum unreadable, 64 wrong usage,\n"
    "70 internal error, 71 out of memory, 74 the output could not be written.\n";

// As the windows find it: Data in the working directory, else the installed
// folder beside the program's.
struct DataFolder {
  std::string path;
  std::string_view how; // "given", "working directory", "installed"
};
DataFolder findDataFolder(const std::optional<std::string_view> &given) {
  if (given)
    return {std::string(*given), "given with --data"};
  FoundDataFolder found = brindavel::findDataFolder(BRINDAVEL_INSTALLED_HOME);
  return {std::move(found.path), found.how};
}

std::string synopsis(const Command &command) {
  constexpr std::size_t kWidth = 79;
  const std::string indent(7, ' ');
  std::string text = std::string(kProgram) + " [--data DIR] [--format F] " +
                     std::string(command.name) +
                     (command.operands.empty() ? "" : " " + std::string(command.operands));
  std::size_t lineStart = 0;
  for (const Option &option : command.options) {
    const std::string item = "[" + std::string(option.name) +
                             (option.value.empty() ? "" : " " + std::string(option.value)) + "]";
    if (text.size() - lineStart + 1 + item.size() > kWidth - indent.size()) {
      text += "\n" + indent;
      lineStart = text.size();
    } else {
      text += ' ';
    }
    text += item;
  }
  return text;
}

std::string commandHelp(const Command &command) {
  std::string text = "usage: " + synopsis(command) + "\n\n" + std::string(command.about) + "\n";
  if (!command.options.empty())
    text += "\nOptions:\n" + optionHelp(command.options);
  text += "\nOptions of every command:\n" + optionHelp(kCommonOptions) +
          "  --help, -h          this help\n\n" + std::string(kExitStatus);
  return text;
}

std::string fullHelp(std::span<const Command> commands, const DataFolder &data) {
  std::string text = "usage: " + std::string(kProgram) + " [--data DIR] [--format F] COMMAND ...\n";
  for (const Command &c : commands)
    text += "       " + synopsis(c) + "\n";
  text += "       " + std::string(kProgram) + " COMMAND --help\n";
  text += "       " + std::string(kProgram) + " --help | --version\n\n" + std::string(kIntro);
  for (const Command &c : commands) {
    text += "\n" + std::string(c.name) + ": " + std::string(c.about) + "\n";
    text += optionHelp(c.options);
  }
  text += "\nOptions of every command, before or after its name:\n" + optionHelp(kCommonOptions) +
          "  --help, -h          this help; after a command, the command's\n"
          "  --version           the program's and xraylib's versions\n\n"
          "The data folder now: " +
          data.path + " (" + std::string(data.how) + ").\n" + std::string(kExitStatus);
  return text;
}

std::string versionText() {
  std::string text = std::string(kProgram) + " " + BRINDAVEL_VERSION + "\n";
  text += "xraylib " + std::string(xraylibVersion()) + " (the line table was built with it)\n";
  const std::string loaded = xraylib::loadedFrom();
  text += loaded.empty()
              ? "xraylib at run time: not loaded (" + std::string(xraylib::loadError()) + ")\n"
              : "xraylib at run time: " + loaded + "\n";
  return text + "Models and data:\n" + citationLines();
}

std::string usageLine(const Command *command) {
  if (!command)
    return "usage: " + std::string(kProgram) + " [--data DIR] [--format F] COMMAND ... (" +
           std::string(kProgram) + " --help)\n";
  const std::string name(command->name);
  return "usage: " + std::string(kProgram) + " " + name +
         (command->operands.empty() ? "" : " " + std::string(command->operands)) +
         " [OPTION]... (" + std::string(kProgram) + " " + name + " --help)\n";
}

int usageError(std::string_view message, const Command *command) {
  fail(0, message);
  writeError(usageLine(command));
  return kExitUsage;
}

struct Common {
  std::optional<std::string_view> data;
  std::optional<std::string_view> format;
  bool verbose = false;
};

// Takes --data, --format and --verbose out of read; a message when a value is wrong.
std::optional<std::string> takeCommon(Arguments &read, Common &common) {
  std::vector<GivenOption> own;
  for (GivenOption &given : read.options) {
    if (given.name == "--data") {
      if (given.values.front().empty())
        return std::string("--data needs a folder");
      common.data = given.values.front();
    } else if (given.name == "--format") {
      common.format = given.values.front();
    } else if (given.name == "--verbose") {
      common.verbose = true;
    } else {
      own.push_back(std::move(given));
    }
  }
  read.options = std::move(own);
  return std::nullopt;
}

} // namespace

int runLines(int argc, char **argv, std::span<const Command> commands) {
  const std::span<char *const> all(argv + 1, std::size_t(std::max(argc - 1, 0)));
  // Before the command: the common options, --help and --version.
  std::vector<Option> globalOptions(std::begin(kCommonOptions), std::end(kCommonOptions));
  globalOptions.push_back({"--version", "", ""});
  Common common;
  std::size_t at = 0;
  auto global = readArguments(all, globalOptions, &at);
  if (!global)
    return usageError(global.error(), nullptr);
  bool help = global->help;
  const bool version = global->has("--version");
  if (const auto problem = takeCommon(*global, common))
    return usageError(*problem, nullptr);
  if (at < all.size() && std::string_view(all[at]) == "--")
    ++at;

  const Command *command = nullptr;
  if (at < all.size()) {
    const auto found = std::ranges::find_if(
        commands, [&](const Command &c) { return c.name == std::string_view(all[at]); });
    if (found == commands.end()) {
      if (help || version)
        return usageError("--help and --version take no command after them", nullptr);
      return usageError("unknown command " + std::string(all[at]), nullptr);
    }
    command = &*found;
  }
  if (version && !command)
    return writeTable(versionText());
  if (!command && !help)
    return usageError("name a command", nullptr);

  Arguments arguments;
  if (command) {
    std::vector<Option> options(command->options.begin(), command->options.end());
    options.insert(options.end(), std::begin(kCommonOptions), std::end(kCommonOptions));
    auto read = readArguments(all.subspan(at + 1), options);
    if (!read)
      return usageError(std::string(command->name) + ": " + read.error(), command);
    arguments = std::move(*read);
    help |= arguments.help;
    if (const auto problem = takeCommon(arguments, common))
      return usageError(*problem, command);
  }

  Context context;
  const DataFolder data = findDataFolder(common.data);
  context.dataDir = data.path;
  context.verbose = common.verbose;
  if (common.format) {
    const auto format = parseTableFormat(*common.format);
    context.emsa = !format && command && command->name == "spectrum" &&
                   (*common.format == "emsa" || *common.format == "EMSA");
    if (!format && !context.emsa)
      return usageError("--format needs tsv, csv or json (spectrum: emsa too), not " +
                            std::string(*common.format),
                        command);
    if (format)
      context.format = *format;
  }
  if (help)
    return writeTable(command ? commandHelp(*command) : fullHelp(commands, data));
  if (context.verbose)
    fail(0, "data: " + data.path + " (" + std::string(data.how) + ")");

  // The command reads its own options in the order given, from one list.
  std::vector<std::string> flat;
  for (const Arguments::Token &token : arguments.sequence)
    if (std::ranges::none_of(kCommonOptions,
                             [&](const Option &o) { return o.name == token.option; }))
      flat.emplace_back(token.text);
  std::vector<char *> args;
  for (std::string &text : flat)
    args.push_back(text.data());
  context.arguments = &arguments;
  context.command = command;
  const int exit = command->run(context, args);
  // The command said what is wrong; one line of usage follows.
  if (exit == kExitUsage)
    writeError(usageLine(command));
  return exit;
}

TableWriter openTable(const Context &context, std::vector<TableColumn> columns,
                      const JsonMembers &sourceExtra, const JsonMembers &topExtra) {
  TableSource source = {{"program", std::string(kProgram)},
                        {"version", BRINDAVEL_VERSION},
                        {"xraylib", std::string(xraylibVersion())}};
  if (context.command)
    source.insert(source.begin() + 1, {"command", std::string(context.command->name)});
  source.emplace_back("data", context.dataDir);
  return TableWriter(context.format, std::move(columns), source, writeChunk, sourceExtra, topExtra);
}

int finishTable(TableWriter &table) {
  if (!table.finish())
    return kExitWriteError;
  std::string nothing;
  return writeTable(std::move(nothing));
}

} // namespace brindavel::cli
