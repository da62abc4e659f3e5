#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace zktest {

// Sets (or, with nullopt, unsets) environment variables for the life of the object.
class EnvScope {
  public:
    EnvScope(std::initializer_list<std::pair<const char*, std::optional<QByteArray>>> values) {
        for (const auto& [name, value] : values) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                    : std::nullopt});
            value ? qputenv(name, *value) : qunsetenv(name);
        }
    }
    ~EnvScope() {
        // Last set, first restored: a name given twice gets back the value it had before both.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? qputenv(it->first, *it->second) : qunsetenv(it->first);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

  private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

}  // namespace zktest
