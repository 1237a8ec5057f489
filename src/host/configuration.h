// The configuration file of the standalone host: the host members of the state block, the drive
// letters, the printers and the option table.  Its keys are the member names; every key has a
// default, and an unknown key is an error.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/shared_state.h"
#include "platform/environment.h"

namespace lister {

class ConfigurationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills the host members of `state` with their defaults (80x25 screen, the standard capacities,
// the option table, capitals for small letters ...), then sizes the tables.
void applyDefaults(SharedState& state);

// Reads a configuration text (TOML) over the defaults.  `baseDir` is where relative drive
// directories and printer files are found.  Throws ConfigurationError with one clear line.
void applyConfiguration(std::string_view toml, const std::filesystem::path& baseDir,
                        SharedState& state, Environment& env);

// applyDefaults, then the file; a missing file is an error.
void loadConfiguration(const std::filesystem::path& file, SharedState& state, Environment& env);

// Refuses capacities the file formats cannot hold (ConfigurationError).
void checkCapacities(const SharedState& state);

}  // namespace lister
