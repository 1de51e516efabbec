#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace qf {

// Province, city and district codes of system/citynum.txt (a file from
// outside, read in the encoding decided for it; fields split at '|', the
// first line a title that no look-up uses). A row is
// field 2 level ("P" province, "S" city, "Q" district), field 3 province
// key, field 4 city key (a city's own key; on a district the key of its
// city), field 5 region code, field 6 region name.
//
// A name is looked up only among the rows of its level inside its parents,
// so two districts "朝阳区" under two cities keep their own codes. A city row
// with an empty city key stands for its province: its districts carry the
// province key as their city key.
class RegionTable {
public:
    struct Row {
        QString level;
        QString provinceKey;
        QString cityKey;
        QString code;
        QString name;
    };
    struct Codes {
        QString province;
        QString city;
        QString district;
    };
    using Names = Codes;

    static QString DefaultPath(); // <program folder>system/citynum.txt
    static const QString kMissingFileText;
    // The message for a file that is there but cannot be read, with why.
    static QString UnreadableText(const QString& reason);

    // Reads the file, in the encoding decided for a file from outside:
    // empty when loaded, else the message to show (the file is missing or
    // unreadable, and the table stays empty; or a line is not well-formed
    // or holds a character GBK cannot write, and the table holds the other
    // lines). A CR before the LF is dropped; blank lines and lines of fewer
    // than seven fields are skipped.
    QString Load(const QString& path = DefaultPath());
    // Whether Load would find and open the file (and so say nothing of it).
    static bool CanLoad(const QString& path = DefaultPath());
    // The same from the file's text (tests).
    void LoadText(const QString& text);

    bool IsEmpty() const { return m_rows.isEmpty(); }
    const QList<Row>& Rows() const { return m_rows; }

    // The cascade: province names; the key of a province; the cities of a
    // province key; the key of a city of that province (its own key, or the
    // province key when it has none); the districts of a city.
    QStringList Provinces() const;
    QString ProvinceKey(const QString& provinceName) const;
    QStringList Cities(const QString& provinceKey) const;
    QString CityKey(const QString& provinceKey, const QString& cityName) const;
    QStringList Districts(const QString& provinceKey, const QString& cityKey) const;

    // The codes of a row's names, each found inside its parents; a name that
    // matches no row gives an empty code.
    Codes NamesToCodes(const QString& province, const QString& city, const QString& district) const;
    // The names of imported codes, each found inside its parents; a code that
    // matches no row gives an empty name (and so does every level below it).
    Names CodesToNames(const QString& province, const QString& city, const QString& district) const;
    // The names of imported fields: a field of digits only is a code, any
    // other a name that must equal a row's name whole; each inside its parents.
    Names ImportedToNames(const QString& province, const QString& city, const QString& district) const;

private:
    // The first row of a level inside its parents (a null key: any) whose
    // name, or code, equals the value.
    const Row* Find(const QString& level, const QString* provinceKey, const QString* cityKey, bool byCode,
                    const QString& value) const;
    // byCode: each level's value is a code (else a name); giveCodes: the
    // codes of the rows found come back (else their names).
    Codes Resolve(const std::array<bool, 3>& byCode, bool giveCodes, const QString& province, const QString& city,
                  const QString& district) const;
    QStringList NamesOf(const QString& level, const QString* provinceKey, const QString* cityKey) const;
    // Adds the row a line (after the title) holds, if it holds one.
    void AddLine(const QString& line);
    // A city's key for its districts.
    static QString DistrictParentKey(const Row& city);

    QList<Row> m_rows; // without the title line
};

} // namespace qf
