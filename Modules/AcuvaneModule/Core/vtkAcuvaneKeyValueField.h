/// vtkAcuvaneKeyValueField is one entry of a key-value format: its key, the kind of its value
/// (lists with the count of their numbers), and the member of Owner it is written from and read
/// into. A format is a vtkAcuvaneKeyValueTable of fields.
///
/// A field made from a member (`&Owner::Member`) is written and read straight, without a
/// modified event; one made from an accessor pair is read through its setter, which raises
/// Modified on a change, and a null setter makes a field that is only written. Reading keeps the
/// member as it was where the value text does not read.
#ifndef vtkAcuvaneKeyValueField_h
#define vtkAcuvaneKeyValueField_h

#include "vtkAcuvaneKeyValueFile.h"
#include "vtkLineEscape.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator> // for std::data
#include <ostream>
#include <string>
#include <utility>
#include <vector>

enum class vtkAcuvaneKeyValueKind
{
  Number,    // one number in the stream's formatting
  Integer,   // one whole number
  Flag,      // 0 or 1
  List,      // a fixed count of numbers, each followed by a blank
  Appended,  // a List whose numbers may be spread over several lines of its key
  Reference, // the ID of another node of the scene
  Text,      // any text, kept on its line by vtkLineEscape
};

template <typename Owner>
class vtkAcuvaneKeyValueField
{
public:
  using ValueWriter = std::function<void(std::ostream&, Owner&)>;
  /// True when the text gave the field its whole value.
  using ValueReader = std::function<bool(Owner&, const std::string&)>;

  vtkAcuvaneKeyValueField(
    const char* key, vtkAcuvaneKeyValueKind kind, ValueWriter writer, ValueReader reader)
    : Key(key)
    , ValueKind(kind)
    , Writer(std::move(writer))
    , Reader(std::move(reader))
  {
  }

  static vtkAcuvaneKeyValueField Number(const char* key, double Owner::*member)
  {
    return Scalar(key, vtkAcuvaneKeyValueKind::Number, member);
  }
  static vtkAcuvaneKeyValueField Number(
    const char* key, double (Owner::*get)(), void (Owner::*set)(double))
  {
    return Scalar(key, vtkAcuvaneKeyValueKind::Number, get, set);
  }
  static vtkAcuvaneKeyValueField Integer(const char* key, int Owner::*member)
  {
    return Scalar(key, vtkAcuvaneKeyValueKind::Integer, member);
  }
  static vtkAcuvaneKeyValueField Flag(const char* key, bool Owner::*member)
  {
    return Scalar(key, vtkAcuvaneKeyValueKind::Flag, member);
  }
  static vtkAcuvaneKeyValueField Flag(
    const char* key, bool (Owner::*get)(), void (Owner::*set)(bool))
  {
    return Scalar(key, vtkAcuvaneKeyValueKind::Flag, get, set);
  }

  /// Count numbers of an array member, read in place: the numbers the text starts with, up to
  /// Count; the elements after them keep their values.
  template <typename Array>
  static vtkAcuvaneKeyValueField List(const char* key, Array Owner::*member, int count)
  {
    return { key, vtkAcuvaneKeyValueKind::List, ArrayWriter(member, count),
      [member, count](Owner& owner, const std::string& text) {
        const std::vector<double> numbers = vtkAcuvaneKeyValueFile::ReadNumbers(text, count);
        std::copy(numbers.begin(), numbers.end(), std::data(owner.*member));
        return numbers.size() == static_cast<std::size_t>(count);
      } };
  }
  /// Count numbers taken only whole: a text of exactly Count numbers sets them all, any other
  /// text none.
  template <typename Array>
  static vtkAcuvaneKeyValueField WholeList(const char* key, Array Owner::*member, int count)
  {
    return { key, vtkAcuvaneKeyValueKind::List, ArrayWriter(member, count),
      [member, count](Owner& owner, const std::string& text) {
        return ReadWhole(text, count, [&](const double* numbers) {
          std::copy(numbers, numbers + count, std::data(owner.*member));
        });
      } };
  }
  /// As above, through the setter of a vector property.
  static vtkAcuvaneKeyValueField WholeList(
    const char* key, double* (Owner::*get)(), void (Owner::*set)(const double*), int count)
  {
    return { key, vtkAcuvaneKeyValueKind::List,
      [get, count](std::ostream& out, Owner& owner) {
        vtkAcuvaneKeyValueFile::WriteNumbers(out, (owner.*get)(), count);
      },
      [set, count](Owner& owner, const std::string& text) {
        return ReadWhole(text, count, [&](const double* numbers) { (owner.*set)(numbers); });
      } };
  }
  /// One number computed by `get`, written as a list of one; never read.
  static vtkAcuvaneKeyValueField List(const char* key, double (Owner::*get)())
  {
    return { key, vtkAcuvaneKeyValueKind::List,
      [get](std::ostream& out, Owner& owner) {
        const double value = (owner.*get)();
        vtkAcuvaneKeyValueFile::WriteNumbers(out, &value, 1);
      },
      nullptr };
  }
  /// One number computed by `get`, written bare and empty when it is not finite (no value);
  /// never read.
  static vtkAcuvaneKeyValueField Measurement(const char* key, double (Owner::*get)())
  {
    return { key, vtkAcuvaneKeyValueKind::Number,
      [get](std::ostream& out, Owner& owner) {
        const double value = (owner.*get)();
        if (std::isfinite(value))
        {
          out << value;
        }
      },
      nullptr };
  }
  /// A count that may be unstated: empty text for a negative member, which an empty text
  /// reads back as (-1); otherwise a whole number of at least 0 and nothing after it.
  static vtkAcuvaneKeyValueField OptionalCount(const char* key, int Owner::*member)
  {
    return { key, vtkAcuvaneKeyValueKind::Integer,
      [member](std::ostream& out, Owner& owner) {
        if (owner.*member >= 0)
        {
          out << owner.*member;
        }
      },
      [member](Owner& owner, const std::string& text) {
        if (text.empty())
        {
          owner.*member = -1;
          return true;
        }
        std::size_t digits = 0;
        while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9')
        {
          ++digits;
        }
        if (digits == 0 || digits != text.size())
        {
          return false;
        }
        owner.*member = std::stoi(text);
        return true;
      } };
  }
  /// Any text through a string property's accessors (null writes as empty), escaped onto its
  /// line.
  static vtkAcuvaneKeyValueField Text(
    const char* key, char* (Owner::*get)(), void (Owner::*set)(const char*))
  {
    return { key, vtkAcuvaneKeyValueKind::Text,
      [get](std::ostream& out, Owner& owner) {
        const char* text = (owner.*get)();
        out << vtkLineEscape::Escape(text ? text : "");
      },
      [set](Owner& owner, const std::string& text) {
        (owner.*set)(vtkLineEscape::Unescape(text).c_str());
        return true;
      } };
  }
  /// Up to `maximum` points of three numbers each, flattened into a vector member; reads
  /// whole when the text holds a whole number of points and no more than `maximum`.
  static vtkAcuvaneKeyValueField Points(
    const char* key, std::vector<double> Owner::*member, int maximum)
  {
    return { key, vtkAcuvaneKeyValueKind::List,
      [member](std::ostream& out, Owner& owner) {
        const std::vector<double>& numbers = owner.*member;
        vtkAcuvaneKeyValueFile::WriteNumbers(
          out, numbers.data(), static_cast<int>(numbers.size()));
      },
      [member, maximum](Owner& owner, const std::string& text) {
        const std::size_t most = 3 * static_cast<std::size_t>(maximum);
        std::vector<double> numbers = vtkAcuvaneKeyValueFile::ReadNumbers(text, most + 1);
        if (numbers.size() % 3 != 0 || numbers.size() > most)
        {
          return false;
        }
        owner.*member = std::move(numbers);
        return true;
      } };
  }

  /// Every line of the key appends its numbers, so a list may be split over lines; the text
  /// reads whole when the numbers gathered so far are exactly Count. The first Count are written.
  /// Past Count + 1 numbers nothing more is gathered: such a list can never be whole again.
  static vtkAcuvaneKeyValueField Appended(
    const char* key, std::vector<double> Owner::*member, int count)
  {
    return { key, vtkAcuvaneKeyValueKind::Appended,
      [member, count](std::ostream& out, Owner& owner) {
        const std::vector<double>& numbers = owner.*member;
        vtkAcuvaneKeyValueFile::WriteNumbers(
          out, numbers.data(), std::min(static_cast<int>(numbers.size()), count));
      },
      [member, count](Owner& owner, const std::string& text) {
        std::vector<double>& numbers = owner.*member;
        const std::size_t room = numbers.size() <= static_cast<std::size_t>(count)
          ? count + 1 - numbers.size()
          : 0;
        const std::vector<double> read = vtkAcuvaneKeyValueFile::ReadNumbers(text, room);
        numbers.insert(numbers.end(), read.begin(), read.end());
        return numbers.size() == static_cast<std::size_t>(count);
      } };
  }

  /// `field`, which a file may leave out (a newer entry older files lack): reading such a file
  /// leaves the member as it was.
  static vtkAcuvaneKeyValueField Optional(vtkAcuvaneKeyValueField field)
  {
    field.Optional_ = true;
    return field;
  }
  bool IsOptional() const { return this->Optional_; }

  const std::string& GetKey() const { return this->Key; }
  vtkAcuvaneKeyValueKind GetKind() const { return this->ValueKind; }
  /// False for a field that is only written.
  bool IsRead() const { return static_cast<bool>(this->Reader); }

  /// indent, key, ="value", afterValue and a line feed.
  void WriteLine(
    std::ostream& out, Owner& owner, const std::string& indent, const char* afterValue) const
  {
    out << indent << this->Key << "=\"";
    this->Writer(out, owner);
    out << '"' << afterValue << '\n';
  }
  /// Reads a value text into the owner; false for a field that is only written.
  bool Read(Owner& owner, const std::string& text) const
  {
    return this->Reader && this->Reader(owner, text);
  }

private:
  static void WriteScalar(std::ostream& out, double value) { out << value; }
  static void WriteScalar(std::ostream& out, int value) { out << value; }
  static void WriteScalar(std::ostream& out, bool value) { out << (value ? 1 : 0); }

  template <typename T>
  static vtkAcuvaneKeyValueField Scalar(
    const char* key, vtkAcuvaneKeyValueKind kind, T Owner::*member)
  {
    return { key, kind,
      [member](std::ostream& out, Owner& owner) { WriteScalar(out, owner.*member); },
      [member](Owner& owner, const std::string& text) {
        return vtkAcuvaneKeyValueFile::ReadValue(text, owner.*member);
      } };
  }

  template <typename T>
  static vtkAcuvaneKeyValueField Scalar(
    const char* key, vtkAcuvaneKeyValueKind kind, T (Owner::*get)(), void (Owner::*set)(T))
  {
    ValueReader reader;
    if (set)
    {
      reader = [set](Owner& owner, const std::string& text) {
        T value{};
        if (!vtkAcuvaneKeyValueFile::ReadValue(text, value))
        {
          return false;
        }
        (owner.*set)(value);
        return true;
      };
    }
    return { key, kind,
      [get](std::ostream& out, Owner& owner) { WriteScalar(out, (owner.*get)()); }, reader };
  }

  template <typename Array>
  static ValueWriter ArrayWriter(Array Owner::*member, int count)
  {
    return [member, count](std::ostream& out, Owner& owner) {
      vtkAcuvaneKeyValueFile::WriteNumbers(out, std::data(owner.*member), count);
    };
  }

  template <typename Take>
  static bool ReadWhole(const std::string& text, int count, Take take)
  {
    // One number more than a whole list tells a longer text from a whole one.
    const std::vector<double> numbers = vtkAcuvaneKeyValueFile::ReadNumbers(text, count + 1);
    if (numbers.size() != static_cast<std::size_t>(count))
    {
      return false;
    }
    take(numbers.data());
    return true;
  }

  std::string Key;
  vtkAcuvaneKeyValueKind ValueKind;
  ValueWriter Writer;
  ValueReader Reader;
  bool Optional_ = false;
};

#endif
