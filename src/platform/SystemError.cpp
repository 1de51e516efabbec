/*
 * Turns an errno value into a short reason in the interface's language. Several codes share one
 * reason where the user needs no finer line. NotRegularFileText gives the reason for a non-regular
 * file, used here for device errors as well.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace qf {

QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘空间已满");
    case EDQUOT:
        return QStringLiteral("已超出磁盘配额");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("磁盘为只读");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ELOOP:
        return QStringLiteral("符号链接循环");
    case ENAMETOOLONG:
        return QStringLiteral("文件名过长");
    case EIO:
        return QStringLiteral("磁盘读写错误");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件过多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正在使用中");
    case EFBIG:
        return QStringLiteral("文件过大");
    case EEXIST:
        return QStringLiteral("文件已存在");
    case ENXIO:
    // ENXIO and ENODEV read as the non-regular-file reason, not as a text of their own.
    case ENODEV:
        return NotRegularFileText();
    case EINTR:
        return QStringLiteral("操作被中断");
    case EAGAIN:
        return QStringLiteral("资源暂时不可用");
    case EXDEV:
        return QStringLiteral("不能跨磁盘移动文件");
    // Stale, unconnected, down and timed-out all read as one unreachable network disk.
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
        return QStringLiteral("网络磁盘不可用");
    default:
        // An unmapped value keeps its number in the text, so it can still be looked up.
        return QStringLiteral("系统错误（错误码%1）").arg(error);
    }
}

QString NotRegularFileText()
{
    return QStringLiteral("不是普通文件");
}

} // namespace qf
