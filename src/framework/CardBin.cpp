#include "framework/CardBin.h"

#include "framework/TextChecks.h"
#include "platform/AnsiCodec.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <mutex>

namespace qf {
namespace {

constexpr qsizetype kBinLength = 6;
constexpr qsizetype kKeyLength = 4;
constexpr qsizetype kInnerLength = 12;
constexpr qsizetype kCardLength = 19;

// g_cardBins: loaded once and then only read, but the lock keeps a check on
// another thread safe should the table ever be cleared.
struct CardBins {
    std::mutex mutex;
    bool loaded = false;
    QList<CardBinEntry> entries;
    QSet<QString> bins;                 // BINs of the well-formed entries
    QHash<QString, QString> binByKey;   // key -> BIN of its first entry
};

CardBins& g_cardBins()
{
    static CardBins table;
    return table;
}

int digitAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

bool isDigits(const QString& text, qsizetype length)
{
    return text.size() == length && IsAllDigits(text);
}

// ISO 7064 MOD 11,10: the last character is the check digit of the others.
bool passesMod11_10(QStringView text)
{
    if (text.isEmpty())
        return false;
    int p = 10;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        int s = (p + digitAt(text, i)) % 10;
        if (s == 0)
            s = 10;
        p = (2 * s) % 11;
    }
    const int check = p == 1 ? 0 : 11 - p;
    return check == digitAt(text, text.size() - 1);
}

} // namespace

void LoadCardBinTable()
{
    CardBins& table = g_cardBins();
    std::unique_lock lock(table.mutex);
    if (table.loaded)
        return;
    table.loaded = true;
    QFile file(AppFilePath(QStringLiteral("system\\cardbin.txt")));
    // A missing table is no fault; one that is there but cannot be read
    // (a FIFO, no permission) leaves the account checks without their BINs,
    // which the user is told.
    QString unreadable;
    QByteArray bytes;
    if (qf::NothingAt(file.fileName()))
        return;
    if (!qf::OpenRegularFile(file)) {
        unreadable = OpenFailureText(errno);
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            unreadable = SystemErrorText(EIO);
    }
    if (!unreadable.isEmpty()) {
        lock.unlock();
        Prompt::instance().message(nullptr, QStringLiteral("卡BIN文件%1无法读取（%2）").arg(file.fileName(), unreadable),
                                   QString(), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        return;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = AnsiCodec::decode(line).split(QLatin1Char(','));
        CardBinEntry entry{TrimSpaces(fields.value(0)), TrimSpaces(fields.value(1))};
        if (isDigits(entry.bin, kBinLength) && isDigits(entry.key, kKeyLength)) {
            table.bins.insert(entry.bin);
            if (!table.binByKey.contains(entry.key))
                table.binByKey.insert(entry.key, entry.bin);
        }
        table.entries.append(std::move(entry));
    }
}

void ClearCardBinTable()
{
    CardBins& table = g_cardBins();
    std::lock_guard lock(table.mutex);
    table.loaded = false;
    table.entries.clear();
    table.bins.clear();
    table.binByKey.clear();
}

QList<CardBinEntry> CardBinEntries()
{
    CardBins& table = g_cardBins();
    std::lock_guard lock(table.mutex);
    return table.entries;
}

bool IsKnownCardBin(const QString& account)
{
    if (account.size() < kBinLength)
        return false;
    CardBins& table = g_cardBins();
    std::lock_guard lock(table.mutex);
    return table.bins.contains(account.left(kBinLength));
}

QString LookupCardBin(const QString& innerAccount)
{
    CardBins& table = g_cardBins();
    std::lock_guard lock(table.mutex);
    if (innerAccount.size() >= kKeyLength) {
        const auto it = table.binByKey.constFind(innerAccount.left(kKeyLength));
        if (it != table.binByKey.constEnd())
            return *it;
    }
    return kDefaultCardBin;
}

int CardLuhnDigit(const QString& innerAccount)
{
    if (innerAccount.size() != kInnerLength)
        return -1;
    // The BIN looked up by the inner account's key enters the sum, not the
    // card number's own first six digits.
    const QString digits = LookupCardBin(innerAccount) + innerAccount;
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        int d = digitAt(digits, i);
        if (i % 2 == 1) { // the rightmost payload digit is doubled
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return 9 - (sum - 1) % 10; // C remainder: a sum of 0 gives 10
}

bool VerifyAccountCheckDigit(const QString& account)
{
    QStringView checked = account;
    if (account.size() == kCardLength && IsKnownCardBin(account)) {
        const QString inner = account.mid(kBinLength, kInnerLength);
        if (digitAt(account, kCardLength - 1) != CardLuhnDigit(inner))
            return false;
        checked = QStringView(account).mid(kBinLength, kInnerLength);
    }
    return passesMod11_10(checked);
}

bool IsCardAccount19(const QString& account)
{
    return account.size() == kCardLength && VerifyAccountCheckDigit(account)
        && VerifyAccountCheckDigit(account.mid(kBinLength, kInnerLength)) && IsKnownCardBin(account);
}

bool IsAccount15(const QString& account)
{
    return account.size() == 15 && VerifyAccountCheckDigit(account);
}

bool IsPassbookAccount19(const QString& account)
{
    if (account.size() != kCardLength || !VerifyAccountCheckDigit(account) || IsKnownCardBin(account))
        return false;
    const QStringView subject = QStringView(account).mid(8, 4);
    return subject == u"0300" || subject == u"0301" || subject == u"0302" || subject == u"0404";
}

} // namespace qf
