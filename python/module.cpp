// The compiled half of the Python module: brindavel-lines' commands run in
// the calling process, and a measured spectrum read into numpy arrays. The
// rest (the exceptions, the rows as dicts) is brindavel/__init__.py.
#include "core/cli/lines_cli.h"
#include "core/output/spectrum_tables.h"
#include "core/output/table_writer.h"
#include "core/spectrum/spectrum_file.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <new>
#include <string>
#include <tuple>
#include <vector>

namespace py = pybind11;

namespace {

// brindavel-lines ARGS...: its exit status and what it wrote to stdout and
// stderr, exactly as the program would.
std::tuple<int, py::bytes, py::bytes> run(const std::vector<std::string> &arguments) {
  std::vector<std::string> texts = {"brindavel-lines"};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  for (std::string &text : texts)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  std::string out, err;
  int exit = 0;
  {
    py::gil_scoped_release released;
    brindavel::cli::useOutputSinks(
        {[&](std::string_view t) { out.append(t); }, [&](std::string_view t) { err.append(t); }});
    try {
      exit =
          brindavel::cli::runLines(int(texts.size()), argv.data(), brindavel::cli::linesCommands());
    } catch (const std::bad_alloc &) {
      exit = brindavel::cli::fail(brindavel::cli::kExitOutOfMemory, "out of memory");
    } catch (const std::exception &error) {
      exit = brindavel::cli::fail(brindavel::cli::kExitSoftware,
                                  std::string("internal error: ") + error.what());
    }
    brindavel::cli::useOutputSinks({});
  }
  return {exit, py::bytes(out), py::bytes(err)};
}

// A text from a file or naming one, bytes that are not UTF-8 written \xNN
// as the command line writes them.
py::str messageText(const std::string &message) {
  return py::reinterpret_steal<py::str>(
      PyUnicode_DecodeUTF8(message.data(), py::ssize_t(message.size()), "backslashreplace"));
}

// A spectrum file (named by its bytes) as a dict of what __init__.py's
// Spectrum holds, or the reader's message as a str.
py::object readSpectrum(const py::bytes &path) {
  const auto spectrum = brindavel::readSpectrumFile(std::string(path));
  if (!spectrum)
    return messageText(spectrum.error());
  const std::size_t n = spectrum->channelCount();
  const auto size = static_cast<py::ssize_t>(n);
  py::array_t<double> energies(size);
  py::array_t<double> counts(size);
  auto e = energies.mutable_unchecked<1>();
  auto c = counts.mutable_unchecked<1>();
  for (std::size_t i = 0; i < n; ++i) {
    e(py::ssize_t(i)) = spectrum->energyKeV(i);
    c(py::ssize_t(i)) = spectrum->counts[i];
  }
  py::dict d;
  d["energies"] = energies;
  d["counts"] = counts;
  d["offset_keV"] = spectrum->offsetKeV;
  d["gain_keV"] = spectrum->gainKeV;
  d["file"] = messageText(spectrum->fileName);
  d["title"] = messageText(spectrum->title);
  // "metadata" and "keys" exactly as read's JSON has them, repeated rows as lists.
  d["json"] = py::bytes(brindavel::jsonObject(brindavel::spectrumKeyMembers(*spectrum)));
  return d;
}

} // namespace

PYBIND11_MODULE(_brindavel, m) {
  m.doc() = "brindavel-lines in the calling process; see the brindavel package";
  m.def("run", &run, py::arg("arguments"));
  m.def("read", &readSpectrum, py::arg("path"));
  m.attr("version") = BRINDAVEL_VERSION;
}
