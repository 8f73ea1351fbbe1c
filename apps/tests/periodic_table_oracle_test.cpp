// Checks the lookup's masses and densities against python3-periodictable, an independent
// compilation of element data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "apps/small/ptable/periodic_table_data.h"

namespace {

using apps::ptable::PeriodicTableData;

struct OracleElement {
  double mass;
  std::optional<double> density;  // g/cm3; for gases the liquid's, so unused for them
};

// Debian's interpreter first: the oracle is a Debian package, and another python3 may come
// first on PATH.
std::optional<std::string> PythonWithPeriodictable() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(python) + " -c 'import periodictable' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return std::nullopt;
}

std::map<int, OracleElement> ReadOracle(const std::string& python) {
  const std::string command = python +
                              " -c 'import periodictable as pt\n"
                              "for z in range(1, 106):\n"
                              "    e = pt.elements[z]\n"
                              "    d = \"-\" if e.density is None else repr(float(e.density))\n"
                              "    print(z, repr(float(e.mass)), d)\n'";
  std::map<int, OracleElement> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  std::istringstream lines(text);
  int z;
  double mass;
  std::string density;
  while (lines >> z >> mass >> density) {
    out[z] = {mass, density == "-" ? std::nullopt : std::optional<double>(std::stod(density))};
  }
  return out;
}

double RelativeDifference(double value, double reference) {
  return std::abs(value - reference) / reference;
}

TEST(PeriodicTableOracle, MassesAndDensitiesMatchPublishedValues) {
  const auto python = PythonWithPeriodictable();
  if (!python) GTEST_SKIP() << "python3-periodictable is not installed (scripts/install-deps.sh)";
  const auto oracle = ReadOracle(*python);
  ASSERT_EQ(oracle.size(), 105u);

  // Molar volume of an ideal gas at 20 degrees Celsius and 1013.25 hPa, in l/mol.
  constexpr double kMolarVolume = 24.055;
  for (int z = 1; z <= 105; ++z) {
    const auto& r = PeriodicTableData[z - 1];
    const OracleElement& e = oracle.at(z);
    SCOPED_TRACE(std::string(r.symbol));

    // An element without stable isotopes has a mass number, which tables of different years
    // take from different isotopes (lawrencium 260 then, 262 now).
    if (e.mass == std::floor(e.mass)) {
      EXPECT_NEAR(r.atomic_mass, e.mass, 2.0);
    } else {
      EXPECT_LT(RelativeDifference(r.atomic_mass, e.mass), 0.001) << r.atomic_mass;
    }

    if (r.density == 0) continue;  // no value in the table
    const bool gas = r.boiling_point != 0 && r.boiling_point < 22;
    if (gas) {
      const int atoms = (z == 1 || z == 7 || z == 8 || z == 9 || z == 17) ? 2 : 1;
      EXPECT_LT(RelativeDifference(r.density, atoms * e.mass / kMolarVolume), 0.03)
          << r.density << " g/l";
    } else if (e.density) {
      EXPECT_LT(RelativeDifference(r.density, *e.density), 0.03) << r.density << " g/cm3";
    }
  }
}

}  // namespace
