/*
 * Turns error numbers into exceptions with readable text. Both constructors end in the one taking
 * a number, which builds the whole message at once, so the noexcept what() only hands out a
 * pointer to stored text.
 */
#include <zelkit/frame/error.h>

namespace zelkit {

QString errorDescription(int number) {
    switch (number) {
        case 5:
            return "Invalid procedure call or argument";
        case 6:
            return "Overflow";
        case 9:
            return "Subscript out of range";
        case 11:
            return "Division by zero";
        case 13:
            return "Type mismatch";
        case 52:
            return "Bad file name or number";
        case 53:
            return "File not found";
        case 70:
            return "Permission denied";
        case 75:
            return "Path/File access error";
        case 76:
            return "Path not found";
        case 380:
            return "Invalid property value";
        default:
            // Numbers outside the list are still valid errors; they share this general text.
            return QString("Application-defined or object-defined error");
    }
}

Error::Error(ErrorCode code, QString detail) : Error(int(code), std::move(detail)) {}

Error::Error(int number, QString detail) : number_(number), detail_(std::move(detail)) {
    // Error(53, "a.txt") reads "53 - File not found: a.txt"; without a detail the colon is left
    // out too.
    QString text = QString("%1 - %2").arg(number_).arg(errorDescription(number_));
    if (!detail_.isEmpty()) text += ": " + detail_;
    what_ = text.toStdString();
}

QString Error::description() const {
    return errorDescription(number_);
}

void raiseIfError(int number, const QString& detail) {
    // Negative numbers throw as well; only 0 passes.
    if (number != 0) throw Error(number, detail);
}

}  // namespace zelkit
