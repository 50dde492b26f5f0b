#pragma once
// Where the print schema window and the page-setup window stand (their top-left corners are kept
// between runs). The defaults keep nothing.
#include <QPoint>
#include <optional>

namespace pyt::print {

class SchemaWindowHost {
public:
    virtual ~SchemaWindowHost() = default;
    virtual std::optional<QPoint> schemaPosition() const { return std::nullopt; }
    virtual void storeSchemaPosition(const QPoint &topLeft) { Q_UNUSED(topLeft); }
    virtual std::optional<QPoint> pageSetupPosition() const { return std::nullopt; }
    virtual void storePageSetupPosition(const QPoint &topLeft) { Q_UNUSED(topLeft); }
};

}  // namespace pyt::print
