/*
 * Stores named values as an ordered list of pairs, searched from the front by exact name. Values
 * equal to their default are left out, so a reader has to pass the same default that the writer
 * used. toJson and fromJson carry the list, order included, as an array of two-element arrays.
 */
#include <zelkit/frame/property_bag.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <zelkit/frame/variant.h>

namespace zelkit {

QVariant PropertyBag::read(const QString& name, const QVariant& defaultValue) const {
    for (const auto& [n, v] : entries_) {
        if (n == name) return v;
    }
    return defaultValue;
}

void PropertyBag::write(const QString& name, const QVariant& value, const QVariant& defaultValue) {
    const bool isDefault = sameValue(value, defaultValue);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == name) {
            if (isDefault) {
                // Erasing gives up the name's place: with A and B stored, writing A as its default
                // and then as another value gives the order B, A.
                entries_.erase(it);
            } else {
                it->second = value;
            }
            // Leaving at once matters after erase, which invalidates the iterator the loop would
            // advance.
            return;
        }
    }
    if (!isDefault) entries_.emplace_back(name, value);
}

bool PropertyBag::contains(const QString& name) const {
    for (const auto& e : entries_) {
        if (e.first == name) return true;
    }
    return false;
}

QStringList PropertyBag::names() const {
    QStringList out;
    for (const auto& e : entries_) out << e.first;
    return out;
}

QByteArray PropertyBag::toJson() const {
    QJsonArray list;
    for (const auto& [n, v] : entries_) list.append(QJsonArray{n, QJsonValue::fromVariant(v)});
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

bool PropertyBag::fromJson(const QByteArray& json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray()) return false;
    // Entries are gathered aside, so a malformed one makes the call fail with the bag unchanged.
    // An empty array is accepted and empties the bag.
    std::vector<std::pair<QString, QVariant>> loaded;
    for (const QJsonValue& item : doc.array()) {
        const QJsonArray pair = item.toArray();
        if (pair.size() != 2 || !pair[0].isString()) return false;
        // A stored 3.0 becomes the whole number 3, while 2.5 stays a double.
        QVariant v = pair[1].toVariant();
        // Whole numbers come back from JSON as doubles; keep them whole.
        if (v.typeId() == QMetaType::Double && v.toDouble() == qint64(v.toDouble()))
            v = QVariant(qint64(v.toDouble()));
        loaded.emplace_back(pair[0].toString(), v);
    }
    entries_ = std::move(loaded);
    return true;
}

}  // namespace zelkit
