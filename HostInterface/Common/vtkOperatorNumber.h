/// vtkOperatorNumber: the one rule for a number an operator types into an entry.
///
/// The text is a decimal number, with an optional sign, fraction and exponent ("12.5", "-3e1",
/// ".5", "+7"), blanks around it allowed. Anything else is refused: hexadecimal ("0x10"),
/// "inf" and "nan", a comma for the point ("12,5"), units or other text after the number
/// ("4mm"), an empty or blank text, null, and a value a double cannot hold ("1e999",
/// "1e-999"). The point is always '.', whatever the locale.
#ifndef vtkOperatorNumber_h
#define vtkOperatorNumber_h

/// Whether `text` is a number by the rule; if so it is stored in `value`, else `value` is left
/// as it was.
bool vtkOperatorNumber(const char* text, double& value);

#endif
