#pragma once

#include <stdexcept>
#include <string>

namespace store {

enum class ErrorKind {
    FileMissing,
    WrongPassword,
    NotADatabase,
    ReadOnly,
    MissingTable,
    Busy,
    AlreadyExists,
    SettingsMissing,
    SettingsUnsafe,
    SettingsMalformed,
    NotOpen,
    NoCurrentRow,
    UnknownField,
    TypeMismatch,
    InvalidArgument,
    Engine,
};

// The one error of the chart store. The message is meant for a person and
// never contains the database password.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message, int engineCode = 0)
        : std::runtime_error(message), kind_(kind), engineCode_(engineCode) {}

    ErrorKind kind() const noexcept { return kind_; }
    int engineCode() const noexcept { return engineCode_; }

private:
    ErrorKind kind_;
    int engineCode_;
};

} // namespace store
