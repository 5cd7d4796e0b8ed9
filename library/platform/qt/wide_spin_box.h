// A spin box over the full range of a 64-bit integer property, signed
// (T = qint64) or unsigned (T = quint64), which QSpinBox (int only) cannot
// hold. Stepping saturates at the range; typed text is accepted once it is
// a number within the range.
#pragma once

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QString>

#include <algorithm>
#include <limits>

namespace zelvo::ui {

template <class T>
class WideSpinBox : public QAbstractSpinBox {
 public:
  WideSpinBox(T minimum, T maximum, QWidget *parent = nullptr)
      : QAbstractSpinBox(parent), minimum_(minimum), maximum_(std::max(minimum, maximum)) {
    setValue(minimum_);
  }

  T minimum() const { return minimum_; }
  T maximum() const { return maximum_; }

  // The value of the text as it stands, or the last valid value.
  T value() const {
    T typed;
    return Parse(text(), &typed) ? typed : value_;
  }

  void setValue(T value) {
    value_ = std::clamp(value, minimum_, maximum_);
    lineEdit()->setText(QString::number(value_));
  }

  void stepBy(int steps) override {
    T result;
    const T current = value();
    if (steps < 0 && __builtin_sub_overflow(current, T(-(long long)steps), &result))
      result = minimum_;
    else if (steps >= 0 && __builtin_add_overflow(current, T(steps), &result))
      result = maximum_;
    setValue(result);
    selectAll();
  }

  QValidator::State validate(QString &input, int &) const override {
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == QLatin1String("+"))
      return QValidator::Intermediate;
    T typed;
    if (Parse(trimmed, &typed)) return QValidator::Acceptable;
    // A number outside the range may still be on its way to a valid one.
    bool number = false;
    trimmed.toDouble(&number);
    return number ? QValidator::Intermediate : QValidator::Invalid;
  }

  void fixup(QString &input) const override { input = QString::number(value_); }

 protected:
  StepEnabled stepEnabled() const override {
    const T current = value();
    StepEnabled enabled = StepNone;
    if (current > minimum_) enabled |= StepDownEnabled;
    if (current < maximum_) enabled |= StepUpEnabled;
    return enabled;
  }

 private:
  bool Parse(const QString &text, T *out) const {
    bool ok = false;
    const T parsed =
        std::numeric_limits<T>::is_signed ? T(text.trimmed().toLongLong(&ok)) : T(text.trimmed().toULongLong(&ok));
    if (!ok || parsed < minimum_ || parsed > maximum_) return false;
    *out = parsed;
    return true;
  }

  T minimum_;
  T maximum_;
  T value_{};
};

}  // namespace zelvo::ui
