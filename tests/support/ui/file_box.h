#pragma once
// A file box answered as a user answers it: the file's name typed into the
// box's name field, then Save (or Open). A name given by selectFile alone is
// dropped once the name field has the keyboard, and the box goes on with the
// name it offered: whether the box was answered before or after that
// depended on the machine's load.
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace terva::test {

inline void SaveAs(QFileDialog& box, const std::string& file) {
    const QString name = QString::fromStdString(file);
    box.selectFile(name);
    auto* field = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(field, nullptr) << "the file box's name field";
    if (field != nullptr) field->setText(name);
    static_cast<QDialog&>(box).accept();
}

}  // namespace terva::test
