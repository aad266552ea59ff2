#pragma once
// The one record of the caller, the connection, the caller's time, the sysop
// toggles and the frame's working fields. Plain value, zero-filled at start.
// Switches are bool here; the -1 / 0, Y / N or TRUE / FALSE a file keeps them
// in is made where that file is read or written.

#include <cstdint>
#include <string>

// What a drop file holds that the door never uses: each field is read by one
// reader and written back unchanged by the same format's writer.
struct PassThrough {
    // DOOR.SYS
    std::string doorSysLine39;
    std::string recordLockingText;
    std::string genDirectory;
    std::string mainDirectory;
    std::string dropSysopName;
    // PCBOARD.SYS
    std::string pcbNodeChat;
    // DORINFOx.DEF
    std::string dropBbsName;
    std::string dropSysopFirstName;
    std::string dropSysopLastName;
    std::string dorinfoLine13;
    // CALLINFO.BBS (callinfoLine2: the speed code as read, written back when the
    // speed is none of the six the codes stand for)
    std::string callinfoLine2;
    std::string callinfoLine10;
    std::string callinfoLine11;
    int32_t callinfoLine16 = 0;
    std::string callinfoLine18;
    std::string callinfoLine24;
    std::string callinfoLine27;
    std::string callinfoLine28;
    std::string callinfoLine32;
    std::string callinfoLine33;
    std::string callinfoLine34;
    std::string callinfoLine36;
    // SFDOORS.DAT
    std::string sfAnsiText;
    int32_t sfLine8 = 0;
    std::string sfLine9;
    int32_t sfLine16 = 0;
    std::string sfLine17;
    std::string sfLine18;
    std::string sfLine19;
    std::string sfLine20;
    std::string sfLine22;
    std::string sfLine23;
    int32_t sfLine25 = 0;
    // The PCBOARD.SYS and USERS.SYS records as read: their writers give every
    // byte they do not own back unchanged.
    std::string pcboardSysRecord;  // 128 bytes
    std::string usersSysRecord;    // 258 bytes
};

// Which drop-file format was read; selects the writer at exit.
enum class DropKind : int16_t {
    None = 0,  // a local run
    PcboardSys = 1,
    UsersSys = 2,
    DoorSys = 3,
    CallinfoBbs = 4,
    ChainTxt = 5,
    DorinfoDef = 6,
    SfdoorsDat = 7,
    UserinfoDat = 8,
    GtuserBbs = 9,
    Door32Sys = 10,
};

// How a DOOR32.SYS host hands the caller over (its line 1).
enum class CommType : int16_t { Local = 0, Serial = 1, Telnet = 2 };

struct DoorState {
    // Run and drop-file bookkeeping
    std::string dropFilePath;
    DropKind dropKind = DropKind::None;
    std::string savedDropFilePath;
    std::string callerLogPath;
    bool loggingOff = false;
    std::string bbsName;
    std::string sysopFirstName;
    std::string sysopLastName;
    std::string sysopName;
    std::string doorName;
    std::string doorNameUpper;
    std::string doorVersion;

    // The caller
    std::string userName;
    std::string firstName;
    std::string lastName;
    std::string userAlias;
    std::string password;
    std::string userCity;
    std::string homePhone;
    std::string dataPhone;
    std::string birthDate;
    std::string userComment;
    int16_t userRecord = 0;
    int32_t securityLevel = 0;
    std::string expertMode;
    std::string defaultProtocol;
    int16_t screenLength = 0;
    std::string expirationDate;
    std::string lastDateCalled;
    std::string lastNewFilesScan;
    std::string lastCallTime;
    std::string conferenceList;
    std::string conferenceNumber;
    int16_t lastConference = 0;
    std::string pcbLanguage;

    // The connection
    bool localMode = false;
    std::string connectSpeed;
    std::string portSpeed;
    std::string baudText;
    std::string baudLineText;
    int16_t dataBits = 0;
    int16_t comPort = 0;
    std::string comPortText;
    int16_t comIrq = 0;
    int16_t nodeNumber = 0;
    CommType commType = CommType::Local;
    int32_t lineHandle = -1;  // DOOR32.SYS: the descriptor of the caller's line, -1 none
    bool errorCorrected = false;
    bool colourMode = false;
    bool ansiMode = false;
    std::string graphicsText;

    // Time (minutes unless stated)
    std::string logonTime;
    int16_t logonMinutes = 0;
    int32_t logonSeconds = 0;
    int16_t minutesLeftAtStart = 0;
    int16_t doorStartMinutes = 0;
    int16_t nowMinutes = 0;
    int16_t minutesInDoor = 0;
    int16_t minutesUsed = 0;
    int16_t timeAdjustMinutes = 0;
    int16_t minutesLeft = 0;
    int16_t timeLimit = 0;
    int16_t timeCredits = 0;
    std::string secondsLeftText;
    std::string eventTime;
    int16_t elapsedMinutes = 0;
    int16_t inactivitySeconds = 0;

    // Sysop toggles
    bool localDisplay = false;
    bool printerOn = false;
    bool pageBell = false;
    bool callerAlarm = false;
    // The sysop's Alt-X / Alt-N, given back to PCBOARD.SYS and shown on the
    // status line
    std::string pcbSysopNext;

    // Statistics
    int16_t timesOn = 0;
    int32_t totalUploads = 0;
    int32_t totalDownloads = 0;
    int32_t totalUploadK = 0;
    int32_t totalDownloadK = 0;
    int32_t dailyDownloadK = 0;
    int32_t dailyDownloadMaxK = 0;
    int32_t filesToday = 0;
    int16_t maxDailyFiles = 0;
    int32_t downloadLimitBytes = 0;
    int32_t dailyDownloadBytes = 0;
    int32_t totalDownloadBytes = 0;
    int32_t totalUploadBytes = 0;
    int16_t messagesLeft = 0;
    int16_t usersMessagesRead = 0;
    int16_t doorsOpened = 0;
    int16_t defaultColor = 0;
    int16_t usersDeleteFlag = 0;

    // Pass-through: read by one reader, written back unchanged.
    PassThrough passThrough;

    // Frame working fields
    int16_t cursorRow = 0;     // 1..23, where the frame writes next
    int16_t cursorColumn = 0;  // 1..80
    bool rawOnce = false;      // next markup print is literal
    std::string lineEnd;       // CR LF
    std::string lastInput;
    bool statusHelpShown = false;
    bool statusLineDue = false;  // a print changed the screen; its time fields wait for the mirror
    bool chatActive = false;
    bool noLineEndOnce = false;
    int32_t lastKeySeconds = 0;
};
