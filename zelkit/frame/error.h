#pragma once

#include <zelkit/zelkit_export.h>

#include <QString>
#include <exception>
#include <string>
#include <utility>

namespace zelkit {

/// The host platform's error numbers.
enum class ErrorCode : int {
    InvalidArgument = 5,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    PermissionDenied = 70,
    PathFileAccess = 75,
    PathNotFound = 76,
    InvalidPropertyValue = 380,
};

/// The error a failing method or property setter reports to the host.
///
/// Threads: a plain value: it may be copied, thrown and caught in any thread.
class ZELKIT_EXPORT Error : public std::exception {
  public:
    /// An error of `code`, with `detail` as extra context (may be empty).
    explicit Error(ErrorCode code, QString detail = {});
    /// An error by number (numbers outside ErrorCode included), with extra context.
    explicit Error(int number, QString detail = {});

    /// The error number (ErrorCode values and others).
    int number() const { return number_; }
    /// The error number as an ErrorCode.
    ErrorCode code() const { return ErrorCode(number_); }
    /// The platform's description, e.g. "Invalid procedure call or argument".
    QString description() const;
    /// Extra context given where the error was raised (may be empty).
    const QString& detail() const { return detail_; }
    /// "NUMBER - DESCRIPTION", then ": DETAIL" when there is a detail; UTF-8.
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    int number_;
    QString detail_;
    std::string what_;
};

/// The platform's description of an error number.
ZELKIT_EXPORT QString errorDescription(int number);

/// Raises the error when `number` is not 0 (used with the platform's file calls).
ZELKIT_EXPORT void raiseIfError(int number, const QString& detail = {});

/// Skip-on-error: runs a step; if it fails with a library error, the step is skipped.
/// Returns false when the step failed.
template <class F>
bool skipOnError(F&& step) {
    try {
        std::forward<F>(step)();
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// Result-on-error: runs the operation; if it fails, returns `fallback` instead.
template <class T, class F>
T resultOnError(T fallback, F&& operation) {
    try {
        return std::forward<F>(operation)();
    } catch (const Error&) {
        return fallback;
    }
}

}  // namespace zelkit
