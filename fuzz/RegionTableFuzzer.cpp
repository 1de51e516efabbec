// The province, city and district file (system/citynum.txt), then the
// cascade and both look-ups over the names and codes of its own rows.
#include "FuzzSupport.h"

#include "counter/RegionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qf::fuzz::Init();
    const QString path = qf::fuzz::PutFile(QStringLiteral("system/citynum.txt"), data, size);
    qf::RegionTable table;
    table.Load(path);
    for (const QString& province : table.Provinces().mid(0, 2)) {
        const QString provinceKey = table.ProvinceKey(province);
        for (const QString& city : table.Cities(provinceKey).mid(0, 2)) {
            const QString cityKey = table.CityKey(provinceKey, city);
            for (const QString& district : table.Districts(provinceKey, cityKey).mid(0, 2)) {
                const qf::RegionTable::Codes codes = table.NamesToCodes(province, city, district);
                (void)table.CodesToNames(codes.province, codes.city, codes.district);
            }
        }
    }
    return 0;
}
