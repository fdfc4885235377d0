<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AudioOffsetWidget</name>
    <message>
        <location filename="../../../publish/AudioOffsetWidget.ui" line="+26"/>
        <location filename="../../../publish/AudioOffsetWidget.cpp" line="+33"/>
        <source>audioOffsetSettings</source>
        <translation>Audio sync settings</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>offset</source>
        <translation>Offset</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>mic</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>       注意：非音视频不同步问题，请勿调整
             重启客户端后，将恢复为默认值0</source>
        <translation>   Note: only for sound out of sync with the picture.
   The offsets return to 0 when the client restarts.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>other</source>
        <translation>Other</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>os audio capture</source>
        <translation>Capture system sound</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>noise suppress</source>
        <translation>Noise suppression</translation>
    </message>
</context>
<context>
    <name>CAreaCaptureFrame</name>
    <message>
        <location filename="../../../scene/CAreaCaptureFrame.ui" line="+71"/>
        <location filename="../../../scene/CAreaCaptureFrame.cpp" line="+79"/>
        <source>点击此处拖动</source>
        <translation>Drag here</translation>
    </message>
</context>
<context>
    <name>CBoardCast</name>
    <message>
        <location filename="../../../classroom/CBoardCast.ui" line="+9"/>
        <source>CBoardCast</source>
        <translation>Broadcast message</translation>
    </message>
    <message>
        <location line="+85"/>
        <location filename="../../../classroom/CBoardCast.cpp" line="+32"/>
        <source>input boardcast content</source>
        <translation>Enter the broadcast text</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../../../classroom/CBoardCast.cpp" line="+7"/>
        <source>Maximum 100 characters</source>
        <translation>Max. 100 characters</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>boardcast not allow empty</source>
        <translation>Broadcast cannot be empty</translation>
    </message>
</context>
<context>
    <name>CChatWidgetNew</name>
    <message>
        <location filename="../../../classroom/CChatWidgetNew.cpp" line="+61"/>
        <location filename="../../../classroom/CChatWidgetNew_Input.cpp" line="+174"/>
        <source>show all chat</source>
        <translation>Showing all chat</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>在此发言</source>
        <translation>Type a message here</translation>
    </message>
    <message>
        <location filename="../../../classroom/CChatWidgetNew_Format.cpp" line="+279"/>
        <source>systemMsg</source>
        <translation>System</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>                           </source>
        <translation>                           </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>say:</source>
        <translation>says:</translation>
    </message>
    <message>
        <location filename="../../../classroom/CChatWidgetNew_Input.cpp" line="-132"/>
        <source>Max 300 words</source>
        <translation>Max. 300 chars</translation>
    </message>
    <message>
        <location line="+49"/>
        <location line="+10"/>
        <source>Not sent: room disconnected</source>
        <translation>Not sent: room disconnected</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>show cur chat</source>
        <translation>Showing this conversation</translation>
    </message>
    <message>
        <location filename="../../../classroom/CChatWidgetNew_Moderation.cpp" line="+18"/>
        <location line="+37"/>
        <source>Gag</source>
        <translation>Mute</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>kickout</source>
        <translation>Kick out</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>priMsg</source>
        <translation>Private chat</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>No Gag</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>If you sure[</source>
        <translation>Remove [</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>]take out this room?</source>
        <translation>] from this room?</translation>
    </message>
</context>
<context>
    <name>CDocumentWidget</name>
    <message>
        <location filename="../../../documents/CDocumentWidget.ui" line="+168"/>
        <source>摄像头</source>
        <translation>Camera</translation>
    </message>
    <message>
        <location line="-159"/>
        <source>CDocumentWidget</source>
        <translation>Document area</translation>
    </message>
    <message>
        <location line="+194"/>
        <source>StartRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>上课</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>文档</source>
        <translation>Documents</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>添加文档</source>
        <translation>Add a document</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>刷新列表</source>
        <translation>Refresh the list</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <location filename="../../../documents/CDocumentWidget.cpp" line="+299"/>
        <source>doc is uploading</source>
        <translation>The document is uploading, please wait</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>doc is posting</source>
        <translation>The document is being converted, please wait</translation>
    </message>
</context>
<context>
    <name>CLotteryWidget</name>
    <message>
        <location filename="../../../activities/CLotteryWidget.cpp" line="+96"/>
        <source>lotterList</source>
        <translation>Candidates</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+295"/>
        <source>win_lottery_user_list</source>
        <translation>Winner</translation>
    </message>
    <message>
        <location line="-295"/>
        <location line="+295"/>
        <source>lotter_code</source>
        <translation>Code</translation>
    </message>
    <message>
        <location line="-295"/>
        <location line="+295"/>
        <source>time</source>
        <translation>Time</translation>
    </message>
    <message>
        <location line="-285"/>
        <source>all check</source>
        <translation>All</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>reverse check</source>
        <translation>Invert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>fresh</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>复制到剪贴板</source>
        <translation>Copy winners</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>beginRaffle</source>
        <translation>Start draw</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>set_win_lottery num: </source>
        <translation>Winners: </translation>
    </message>
    <message>
        <location line="+63"/>
        <source>   network is disconnect, please check it, lottery is finished</source>
        <translation>   Network lost; lottery over</translation>
    </message>
    <message>
        <location line="+129"/>
        <source>win lottery num more than lottery num</source>
        <translation>More winners than candidates</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>  please save lottery recorde</source>
        <translation>  Please save the winner list first</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>will clear last recorde</source>
        <translation>Starting clears the last winners</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>  network is disconnect, please check it, lottery is finished</source>
        <translation>  Network lost; the lottery is over.</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>copy success</source>
        <translation>Copied</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>you are not host, lottery finished</source>
        <translation>You are not the host; the lottery is over.</translation>
    </message>
</context>
<context>
    <name>CLotterying</name>
    <message>
        <location filename="../../../activities/CLotterying.cpp" line="+104"/>
        <location line="+241"/>
        <source>Lotterying</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <location line="-188"/>
        <source>, now lottery is </source>
        <translation>| now no.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>lotterynum</source>
        <translation>Winners</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+3"/>
        <source>num</source>
        <translation> </translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+109"/>
        <location line="+75"/>
        <source>begin</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="-183"/>
        <source>ReLottery</source>
        <translation>Redraw</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>are you sure to finish lottery?</source>
        <translation>Finish the lottery?</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+85"/>
        <location line="+2"/>
        <location line="+57"/>
        <source>stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>win_lottery</source>
        <translation>Winner</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+3"/>
        <source>ok</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+78"/>
        <source>network is disconnect, please check it, lottery is finished</source>
        <translation>Network lost; the lottery is over.</translation>
    </message>
</context>
<context>
    <name>CMediaSettingWindow</name>
    <message>
        <location filename="../../../scene/CMediaSettingWindow.ui" line="+26"/>
        <source>CMediaSettingWindow</source>
        <translation>Media list</translation>
    </message>
    <message>
        <location line="+370"/>
        <location line="+187"/>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <location line="-165"/>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>启用侦听</source>
        <translation>Listen</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>暂无视频</source>
        <translation>No media yet</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>快去</source>
        <translation>Go</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>吧</source>
        <translation>!</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CModalMessageBox</name>
    <message>
        <location filename="../../../kit/CModalMessageBox.ui" line="+14"/>
        <source>CModalMessageBox</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>CMultiSpeaker</name>
    <message>
        <location filename="../../../cohost/CMultiSpeaker.ui" line="+14"/>
        <source>CMultiSpeaker</source>
        <translation>Speakers</translation>
    </message>
</context>
<context>
    <name>CNotice</name>
    <message>
        <location filename="../../../classroom/CNotice.cpp" line="+44"/>
        <source>deleteNotice</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>publishNotice</source>
        <translation>Publish</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>editNotice</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="+117"/>
        <source>Announcemen not allow empty</source>
        <translation>The announcement cannot be empty</translation>
    </message>
    <message>
        <location line="+25"/>
        <location line="+27"/>
        <source>time out</source>
        <translation>Request timed out</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>are you want to delete notice</source>
        <translation>Delete the announcement?</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Maximum 100 characters</source>
        <translation>Max. 100 characters</translation>
    </message>
</context>
<context>
    <name>COlineNumBase</name>
    <message>
        <location filename="../../../classroom/COlineNumBase.ui" line="+48"/>
        <source>Please input num:</source>
        <translation>Base user count:</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CPreviewBase</name>
    <message>
        <location filename="../../../scene/CPreviewBase.cpp" line="+171"/>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Sure to delete </source>
        <translation>Delete </translation>
    </message>
    <message>
        <location line="+0"/>
        <source> ?</source>
        <translation>?</translation>
    </message>
</context>
<context>
    <name>CPublishButton</name>
    <message>
        <location filename="../../../publish/CPublishButton.cpp" line="+66"/>
        <location line="+2"/>
        <source>StreamStart</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>startLesson</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>StartStream</source>
        <translation>Go live</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+2"/>
        <source>StreamStop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>stopLesson</source>
        <translation>End</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>StopStream</source>
        <translation>End live</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>Recording will stop, Are you sure stopLesson?</source>
        <translation>Recording will stop. End the lesson?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recording will stop, Are you sure stopLive?</source>
        <translation>Recording will stop. End the live?</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Record all the same?</source>
        <translation>Record the live as well?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Record</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>NotRecord</source>
        <translation>No</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Create liveid failed</source>
        <translation>Could not create the live.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>StartPublish_No_Heart_Live</source>
        <translation>The live could not start: no heartbeat.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Please check your network</source>
        <translation>Please check your network connection.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start Live Fail!</source>
        <translation>Could not start the live!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Init Codec Fail!</source>
        <translation>Could not initialise the encoder!</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>StopPublish_BAD_PATH</source>
        <translation>Live stopped: wrong stream address.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>StopPublish_CONNECT_FAILED</source>
        <translation>Live stopped: the server cannot be reached.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>StartPublish_INVALID_STREAM</source>
        <translation>The live stopped: the stream is invalid.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>StopPublish_ERROR</source>
        <translation>The live stopped because of an error.</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+27"/>
        <source>StopPublish_DISCONNECTED</source>
        <translation>Network lost; the live has stopped.</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>StopPublish_Heart_Live_Timeout</source>
        <translation>Live stopped: the heartbeat timed out.</translation>
    </message>
</context>
<context>
    <name>CQSCreatedWiget</name>
    <message>
        <location filename="../../../activities/CQSCreatedWiget.cpp" line="+123"/>
        <source>问卷(%1/%2)</source>
        <translation>Questionnaire (%1/%2)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>最多支持20个题目</source>
        <translation>At most 20 questions</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>问卷标题不能为空</source>
        <translation>The questionnaire title cannot be empty</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>问卷标题不能全为空白字符</source>
        <translation>The questionnaire title cannot be only blanks</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>有未保存的更改，您确定要关闭吗？</source>
        <translation>There are unsaved changes. Close anyway?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>您尚未保存问卷，确定要返回吗？</source>
        <translation>The questionnaire is not saved. Go back anyway?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>CQSMainWidget</name>
    <message>
        <location filename="../../../activities/CQSMainWidget.cpp" line="+114"/>
        <source>问卷</source>
        <translation>Questionnaires</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>暂无问卷，无法导出</source>
        <translation>No questionnaires to export</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>您确定要删除此问卷吗？</source>
        <translation>Delete this questionnaire?</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+163"/>
        <location line="+95"/>
        <location line="+23"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="-281"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>删除问卷</source>
        <translation>Delete questionnaire</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>正在发布，请稍候...</source>
        <translation>Publishing, please wait...</translation>
    </message>
    <message>
        <location line="+80"/>
        <location line="+95"/>
        <location line="+23"/>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <location line="-155"/>
        <source>正在终止，请稍候...</source>
        <translation>Stopping, please wait...</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>files (*.qs)</source>
        <translation>files (*.qs)</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Save all questionnaires</source>
        <translation>Save all questionnaires</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>files(*.qs)</source>
        <translation>files(*.qs)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>问卷导出失败</source>
        <translation>The questionnaires could not be exported</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>此文件中的问卷超出了编辑器的限制（每份问卷最多%1道题，每题最多%2个选项，标题最多%3个字，题目和选项最多%4个字），未导入。</source>
        <translation>The questionnaires in this file are beyond what the editor makes (at most %1 questions of at most %2 options each, a title of %3 characters, questions and options of %4 characters); nothing was imported.</translation>
    </message>
</context>
<context>
    <name>CQSOneOptionItem</name>
    <message>
        <location filename="../../../activities/CQSOneOptionItem.cpp" line="+92"/>
        <source>选项内容不能为空</source>
        <translation>The option text cannot be empty</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>选项内容不能全为空白字符</source>
        <translation>The option text cannot be only blanks</translation>
    </message>
</context>
<context>
    <name>CQSOneQuestionItem</name>
    <message>
        <location filename="../../../activities/CQSOneQuestionItem.cpp" line="+74"/>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>多选</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>问答</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>最少保留2个选项</source>
        <translation>At least 2 options are kept</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>最多支持10个选项</source>
        <translation>At most 10 options</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>您确定要删除此题目吗？</source>
        <translation>Delete this question?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>题目不能为空</source>
        <translation>The question cannot be empty</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>题目不能全为空白字符</source>
        <translation>The question cannot be only blanks</translation>
    </message>
</context>
<context>
    <name>CQSOneTitleItem</name>
    <message>
        <location filename="../../../activities/CQSOneTitleItem.cpp" line="+50"/>
        <source>微软雅黑</source>
        <translation>Microsoft YaHei</translation>
    </message>
</context>
<context>
    <name>CQSStaticsWidget</name>
    <message>
        <location filename="../../../activities/CQSStaticsWidget.cpp" line="+58"/>
        <source>0人(0%)</source>
        <translation>0 (0%)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1人(100%)</source>
        <translation>%1 (100%)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1人(%2%)</source>
        <translation>%1 (%2%)</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>多选</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>问答</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>正在刷新，请稍候...</source>
        <translation>Refreshing, please wait...</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>,统计数据刷新失败，是否重试?</source>
        <translation>, the statistics could not be refreshed. Try again?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
</context>
<context>
    <name>CRecordButton</name>
    <message>
        <location filename="../../../publish/CRecordButton.cpp" line="+70"/>
        <source>StartRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>stopRecord</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>StopRecord</source>
        <translation>Stop rec.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>invalid param liveid</source>
        <translation>Invalid live id.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>live isn&apos;t start</source>
        <translation>The live has not started.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>db error</source>
        <translation>Database error.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>system error</source>
        <translation>System error.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>error</source>
        <translation>Recording error.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>start record timeout</source>
        <translation>Starting the recording timed out.</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>stop record timeout</source>
        <translation>Stopping the recording timed out.</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>max record time: 7 hours, you had recorded for 6 hours</source>
        <translation>Recordings last at most 7 hours; you have recorded for 6 hours.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>max record time: 7 hours, you had recorded for 6.5 hours</source>
        <translation>Recordings last at most 7 hours; you have recorded for 6.5 hours.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>max record time: 7 hours, you had recorded for 6 hours 50 mintues</source>
        <translation>Recordings last at most 7 hours; you have recorded for 6 hours 50 minutes.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>record time over 7 hours, stop record</source>
        <translation>Recording stopped after 7 hours.</translation>
    </message>
</context>
<context>
    <name>CRightSideWidget</name>
    <message>
        <location filename="../../../classroom/CRightSideWidget.ui" line="+9"/>
        <source>CLeftSideWidget</source>
        <translation>Side panel</translation>
    </message>
    <message>
        <location filename="../../../classroom/CRightSideWidget.cpp" line="+360"/>
        <source>上课后才能使用</source>
        <translation>Available once the class has started</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>开始直播后才能使用</source>
        <translation>Available once the live broadcast has started</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>签到</source>
        <translation>Roll call</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>抽奖</source>
        <translation>Lottery</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>问卷</source>
        <translation>Questionnaire</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>广播</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>boardcast</source>
        <translation>Broadcast message</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>rollcall</source>
        <translation>Roll call</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>lottery</source>
        <translation>Lottery</translation>
    </message>
</context>
<context>
    <name>CRollCallWidget</name>
    <message>
        <location filename="../../../activities/CRollCallWidget.ui" line="+89"/>
        <source>请设定允许用户进行签到时长：</source>
        <translation>Time allowed for signing in:</translation>
    </message>
    <message>
        <location line="+142"/>
        <source>正在签到</source>
        <translation>Signing in...</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>上次签到统计：</source>
        <translation>Last roll call:</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>签到率：</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>未签到用户列表</source>
        <translation>Not signed in</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>重新签到</source>
        <translation>Call again</translation>
    </message>
</context>
<context>
    <name>CSourceSettingController</name>
    <message>
        <location filename="../../../scene/CSourceSettingController_Camera.cpp" line="+180"/>
        <source>default</source>
        <translation>Default</translation>
    </message>
</context>
<context>
    <name>CSourceSettingWindow</name>
    <message>
        <location filename="../../../scene/CSourceSettingWindow.ui" line="+32"/>
        <source>CSourceSettingWindow</source>
        <translation>Source properties</translation>
    </message>
    <message>
        <location line="+235"/>
        <source>ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CSpeedTest</name>
    <message>
        <location filename="../../../publish/CSpeedTest.cpp" line="+27"/>
        <source>selecte node</source>
        <translation>Choose a node</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>choose node</source>
        <translation>Choose the ingest node</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>on live, can&apos;t choose node</source>
        <translation>Live now: the node cannot be changed</translation>
    </message>
</context>
<context>
    <name>CStatusBar</name>
    <message>
        <location filename="../../../shell/CStatusBar.ui" line="+9"/>
        <source>CStatusBar</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>当前教室共有：</source>
        <translation>In the room: </translation>
    </message>
    <message>
        <location line="+23"/>
        <source>人</source>
        <translation> people</translation>
    </message>
</context>
<context>
    <name>CSystemSettingWindow</name>
    <message>
        <location filename="../../../publish/CSystemSettingWindow.ui" line="+26"/>
        <source>CSystemSettingWindow</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>audioBitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>audioSampleRate</source>
        <translation>Rate</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>channel</source>
        <translation>Channels</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>mic</source>
        <translation>Mic</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>speaker</source>
        <translation>Speaker</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>audioOffset</source>
        <translation>A/V sync</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>video</source>
        <translation>Video</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>videoRatio</source>
        <translation>Shape</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>4:3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>16:9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>resolution</source>
        <translation>Size</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>videoBitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Frame rate</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>desktop optimization</source>
        <translation>Optimise desktop sharing</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>record</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>select</source>
        <translation>Browse</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>isSave</source>
        <translation>Record locally</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>文档</source>
        <translation>Docs</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>仅对启用后上传的ppt生效</source>
        <translation>Applies to presentations uploaded after it is turned on</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>启用PPT动画转换</source>
        <translation>Convert presentation animations</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; color:#f65e59;&quot;&gt;推流状态下，无法修改某些属性&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; color:#f65e59;&quot;&gt;Some settings cannot be changed while streaming&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../../../publish/CSystemSettingWindow.cpp" line="+48"/>
        <source>settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>Improve desktop sharing live quality, non desktop sharing live not to enable</source>
        <translation>Improves the picture of desktop-sharing broadcasts; leave it off for other broadcasts</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>64</source>
        <translation>64</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>22.05KHz</source>
        <translation>22.05 kHz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>44.1KHz</source>
        <translation>44.1 kHz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>48KHz</source>
        <translation>48 kHz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+14"/>
        <source>disabled</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <location line="+276"/>
        <source>Select Save Directory</source>
        <translation>Select Save Directory</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>camara</source>
        <translation>Camera</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>Video bitrate cannot be more than </source>
        <translation>Video bitrate cannot be more than </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video bitrate cannot be less than 100!</source>
        <translation>Video bitrate cannot be less than 100!</translation>
    </message>
    <message>
        <location line="+14"/>
        <source> is invalid resolution!</source>
        <translation> is not a valid resolution!</translation>
    </message>
</context>
<context>
    <name>CVote</name>
    <message>
        <location filename="../../../activities/CVote.ui" line="+87"/>
        <source>题目类型：</source>
        <translation>Question type:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>单选题</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>多选题</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>选项设置：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <location line="+151"/>
        <location line="+222"/>
        <source>网络异常，请重试</source>
        <translation>Network error, please retry</translation>
    </message>
    <message>
        <location line="-209"/>
        <source>题干部分请通过文档或直播视频发布</source>
        <translation>Show the question in a document or the live video</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>发布答题卡</source>
        <translation>Publish</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>答题统计：</source>
        <translation>Answers:</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>设置正确答案：</source>
        <translation>Correct answer:</translation>
    </message>
</context>
<context>
    <name>CreatedForm</name>
    <message>
        <location filename="../../../activities/CQSCreatedWiget.ui" line="+73"/>
        <source>问卷标题：</source>
        <translation>Title:</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>单选题</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>多选题</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>问答题</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>返回</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>DocToolBar</name>
    <message>
        <location filename="../../../documents/DocToolBar.ui" line="+26"/>
        <source>Form</source>
        <translation>Document tools</translation>
    </message>
</context>
<context>
    <name>LoadFailedHintWidget</name>
    <message>
        <location filename="../../../documents/LoadFailedHintWidget.ui" line="+109"/>
        <source>您还没有安装flash播放器</source>
        <translation>The slide player is not installed. </translation>
    </message>
    <message>
        <location line="+27"/>
        <source>点击这里</source>
        <translation>Click here</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>下载安装</source>
        <translation> to download it.</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>（安装完毕后，请重启客户端）</source>
        <translation>(Restart the client once it is installed.)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../../shell/MainWindow.ui" line="+9"/>
        <source>MainWindow</source>
        <translation>Main window</translation>
    </message>
    <message>
        <location line="+131"/>
        <source>tips_speedtest</source>
        <translation>Speed test</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>tips_mini</source>
        <translation>Mini mode</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>tips_settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>tips_weblayout</source>
        <translation>Viewers&apos; layout</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <location filename="../../../classroom/CNotice.ui" line="+12"/>
        <source>Form</source>
        <translation>Announcement</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>当前公告</source>
        <translation>Announcement</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>发布公告</source>
        <translation>Publish</translation>
    </message>
    <message>
        <location line="+169"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>发布</source>
        <translation>Publish</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>暂无公告</source>
        <translation>No announcement</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>仅保留最新的一条公告；</source>
        <translation>Only the latest announcement is kept.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>发布后在公告栏显示，所有观众可见；</source>
        <translation>Once published, every viewer sees it.</translation>
    </message>
</context>
<context>
    <name>PreviewForm</name>
    <message>
        <location filename="../../../activities/CQSPreviewWidget.ui" line="+104"/>
        <source>标题：</source>
        <translation>Title:</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../../../activities/CVoteChildWidget.cpp" line="+72"/>
        <source>person</source>
        <translation> person </translation>
    </message>
    <message>
        <location filename="../../../shell/CStatusBar.cpp" line="+44"/>
        <source>libobs did not start: the broadcast is a stand-in</source>
        <translation>libobs did not start: the broadcast is a stand-in</translation>
    </message>
    <message>
        <location line="+189"/>
        <source>Room disconnected: signed in elsewhere</source>
        <translation>Room disconnected: signed in elsewhere</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Room disconnected, reconnecting...</source>
        <translation>Room disconnected, reconnecting...</translation>
    </message>
    <message>
        <location line="-178"/>
        <source> ready to live</source>
        <translation> is ready to go live</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> ready to teach</source>
        <translation> is ready to teach</translation>
    </message>
    <message>
        <location line="+120"/>
        <source>living</source>
        <translation> is live</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>teaching</source>
        <translation> is teaching</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>lived</source>
        <translation> has ended the live</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>teached</source>
        <translation> has ended the class</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>dropped</source>
        <translation>Dropped</translation>
    </message>
    <message>
        <location filename="../../../shell/LoginWidget.cpp" line="+43"/>
        <source>please entre name</source>
        <translation>Your name</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+121"/>
        <source>please entre password</source>
        <translation>Password</translation>
    </message>
    <message>
        <location line="-55"/>
        <location filename="../../../shell/MainWindow.cpp" line="+181"/>
        <source>V 4.7.0 </source>
        <translation>V 4.7.0 </translation>
    </message>
    <message>
        <location line="+51"/>
        <source>please enter name</source>
        <translation>Please enter your name</translation>
    </message>
    <message>
        <location line="+138"/>
        <source>time out</source>
        <translation>Signing in timed out</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>password error</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>system error, please waite</source>
        <translation>System error, please try again later</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>host is existence</source>
        <translation>A presenter is already in the room</translation>
    </message>
    <message>
        <location filename="../../../kit/CPromptDialog.cpp" line="+33"/>
        <location filename="../../../shell/MainWindow.cpp" line="-149"/>
        <source>Live</source>
        <translation>Live</translation>
    </message>
    <message>
        <location filename="../../../shell/MainWindow.cpp" line="+153"/>
        <source>  roomName： </source>
        <translation>  Room: </translation>
    </message>
    <message>
        <location filename="../../../shell/MainWindow_Frame.cpp" line="+271"/>
        <source>docLayout</source>
        <translation>Document</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>vedioLayout</source>
        <translation>Video</translation>
    </message>
    <message>
        <location filename="../../../shell/MainWindow_Live.cpp" line="+95"/>
        <location line="+57"/>
        <source>you are not host</source>
        <translation>You are no longer the presenter</translation>
    </message>
    <message>
        <location line="-46"/>
        <location line="+72"/>
        <source>you are host</source>
        <translation>You are the presenter now</translation>
    </message>
    <message>
        <location line="-70"/>
        <location line="+24"/>
        <location line="+46"/>
        <source>you are doc and host</source>
        <translation>You present the stream and the document now</translation>
    </message>
    <message>
        <location line="-46"/>
        <source>you are doc host</source>
        <translation>You present the document now</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+3"/>
        <source>you are not doc and host</source>
        <translation>You no longer present the stream and the document</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>you are not doc host</source>
        <translation>You no longer present the document</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>this stream is end</source>
        <translation>This live stream has ended</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>other login, will close this client</source>
        <translation>You signed in elsewhere; this client will close</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>network is fail, reconnecting, please check your net</source>
        <translation>Network failure, reconnecting. Please check your network</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>reconnect success</source>
        <translation>Reconnected</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>closed</source>
        <translation>off</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>opened</source>
        <translation>on</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not</source>
        <translation>cannot</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>allow</source>
        <translation>can</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>output</source>
        <translation>speaker</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>sytstemsVoice</source>
        <translation>the system&apos;s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>client emited</source>
        <translation>this client&apos;s</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>input</source>
        <translation>microphone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>yoursVoice</source>
        <translation>your</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>you are %1%2, view %3 %4 voice</source>
        <translation>You turned %1 the %2: viewers %3 hear %4 sound</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>video is hide</source>
        <translation>The video is hidden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>video is showing</source>
        <translation>The video is shown</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>CPU Usage is too high</source>
        <translation>The CPU load is too high</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>network is disconnect, please check your network</source>
        <translation>The network is down, please check it</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>now is streaming, would you exit?</source>
        <translation>You are live. Exit anyway?</translation>
    </message>
    <message>
        <location filename="../../../shell/Startup.cpp" line="+120"/>
        <source>please start form web</source>
        <translation>Please start VelaLive from the web page</translation>
    </message>
    <message>
        <location filename="../../../kit/KivMessageBox.cpp" line="+34"/>
        <source>Prompt</source>
        <translation>Notice</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Cancle</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../../activities/QuestionnaireImpl_Service.cpp" line="+35"/>
        <source>系统异常</source>
        <translation>System error</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>网络异常</source>
        <translation>Network error</translation>
    </message>
    <message>
        <location filename="../../../scene/CMediaSettingWindow.cpp" line="+49"/>
        <source>所有媒体文件</source>
        <translation>All media files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>视频文件</source>
        <translation>Video files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>音频文件</source>
        <translation>Audio files</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
    <message>
        <location line="+77"/>
        <location filename="../../../scene/CSourceSettingWindow.cpp" line="+65"/>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
    <message>
        <location line="+170"/>
        <location line="+261"/>
        <location filename="../../../scene/CSourceSettingController.cpp" line="+315"/>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <location line="-251"/>
        <source>These files cannot be added because their names contain &quot;?&quot;:
%1</source>
        <translation>These files have &quot;?&quot; in their names
and cannot be added:
%1</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+230"/>
        <location line="+45"/>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="+17"/>
        <source>meida</source>
        <translation>Media</translation>
    </message>
    <message>
        <location filename="../../../scene/CSourceSettingController.cpp" line="-258"/>
        <source>All formats (*.bmp *.tga *.png *.jpeg *.jpg *.gif);;BMP Files (*.bmp);;Targa Files (*.tga);;PNG Files (*.png);;JPEG Files (*.jpeg *.jpg);;GIF Files (*.gif)</source>
        <translation>All formats (*.bmp *.tga *.png *.jpeg *.jpg *.gif);;BMP Files (*.bmp);;Targa Files (*.tga);;PNG Files (*.png);;JPEG Files (*.jpeg *.jpg);;GIF Files (*.gif)</translation>
    </message>
    <message>
        <location line="+148"/>
        <source>active</source>
        <translation>Activate</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>cannel active</source>
        <translation>Deactivate</translation>
    </message>
    <message>
        <location line="+103"/>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="-1"/>
        <source>ImageInput</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Input: </source>
        <translation>URL: </translation>
    </message>
    <message>
        <location line="+15"/>
        <source>MonitorCapture</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+14"/>
        <source>CaptureCursor</source>
        <translation>Capture cursor</translation>
    </message>
    <message>
        <location line="-12"/>
        <location line="+14"/>
        <location line="+10"/>
        <source>Compatibility</source>
        <translation>Compatibility</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>WindowCapture</source>
        <translation>Window</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>    </source>
        <translation>    </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>capture</source>
        <translation>Capture cursor</translation>
    </message>
    <message>
        <location filename="../../../scene/CSourceSettingController_Camera.cpp" line="-140"/>
        <source>VideoCaptureDevice</source>
        <translation>Device</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Conf</source>
        <translation>Setup</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>video_filter</source>
        <translation>Colour key</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>key color</source>
        <translation>Colour</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>green</source>
        <translation>Green</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Similarity</source>
        <translation>Range</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>UseCustomAudioDevice</source>
        <translation>Input</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>UseCustomAudioOutput</source>
        <translation>Output</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>OutputToDirectSound</source>
        <translation>To sound device</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OutputToWave</source>
        <translation>To wave output</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>CustomAudioDevice</source>
        <translation>Own audio device</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Resolution</source>
        <translation>Size</translation>
    </message>
    <message>
        <location filename="../../../scene/mediaPlayWidget.cpp" line="+71"/>
        <source>file not exists</source>
        <translation>File not found</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>invalid file</source>
        <translation>Cannot play</translation>
    </message>
    <message>
        <location filename="../../../core/WebEngineCheck.cpp" line="+39"/>
        <source>The web engine does not run as root with its sandbox on. Start VelaLive as an ordinary user, or set %1=1 before starting it as root.</source>
        <translation>The web engine does not run as root with its sandbox on. Start VelaLive as an ordinary user, or set %1=1 before starting it as root.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The web engine&apos;s helper program QtWebEngineProcess is missing. Install the Qt WebEngine package, or point %1 at the program.</source>
        <translation>The web engine&apos;s helper program QtWebEngineProcess is missing. Install the Qt WebEngine package, or point %1 at the program.</translation>
    </message>
    <message>
        <location filename="../../../activities/CRollCallWidget.cpp" line="+110"/>
        <location line="+12"/>
        <source>Sec</source>
        <translation>s</translation>
    </message>
    <message>
        <location line="-11"/>
        <location line="+14"/>
        <source>Minute</source>
        <translation>min</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>you clicked offened, please wait</source>
        <translation>Please wait a moment before starting again</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+228"/>
        <source>network is disconnect, please check it</source>
        <translation>The network is down, please check it</translation>
    </message>
    <message>
        <location line="-204"/>
        <source>student more 1000, no rollcall</source>
        <translation>More than 1000 students: no roll call</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>student less 0, no rollcall</source>
        <translation>No students to call</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>peopel</source>
        <translation> people</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>you are not host, couldnot publish rollcall</source>
        <translation>You are no longer the presenter: the roll call ended</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>stream is stop, couldnot publish rollcall</source>
        <translation>The live stopped: the roll call ended</translation>
    </message>
    <message>
        <location filename="../../../activities/CRoundProcesseBar.cpp" line="+73"/>
        <source>rollcall percent</source>
        <translation>signed in</translation>
    </message>
    <message>
        <location filename="../../../activities/CVote.cpp" line="+44"/>
        <source>vote</source>
        <translation>Answer card</translation>
    </message>
    <message>
        <location line="+68"/>
        <location line="+128"/>
        <source>stopVote</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="-101"/>
        <source>当前状态无法发布答题卡！</source>
        <translation>The answer card cannot be published now!</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>%1 peopel answer</source>
        <translation>%1 answered</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+1"/>
        <source>wclosed</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>after close vote will finished</source>
        <translation>Closing ends the answer card.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>after close, you will not see result agin</source>
        <translation>Once closed, the result is gone.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>you are not host, vote finished</source>
        <translation>You are not the host; the card has ended.</translation>
    </message>
    <message>
        <location filename="../../../activities/CVoteChildWidget.cpp" line="+0"/>
        <source>people</source>
        <translation> people </translation>
    </message>
    <message>
        <location filename="../../../activities/CQSPreviewWidget.cpp" line="+46"/>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>多选</source>
        <translation>Multiple</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>问答</source>
        <translation>Open</translation>
    </message>
    <message>
        <location filename="../../../scene/DocSourceManager.cpp" line="+94"/>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="-1"/>
        <source>vedio</source>
        <translation>Camera</translation>
    </message>
    <message>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="+3"/>
        <source>areaCapture</source>
        <translation>Screen area</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>desktopCapture</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <location filename="../../../cohost/VelaRunoFlashWidget.cpp" line="+93"/>
        <source>open</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>closeLM</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>warnStartStream</source>
        <translation>Please start the live stream before opening co-hosting</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>warnCloseInteraction</source>
        <translation>Do you really want to close co-hosting?</translation>
    </message>
    <message>
        <location filename="../../../cohost/VelaRunoVideoOnlinelistWidget.cpp" line="+103"/>
        <source>hang up</source>
        <translation>Hang up</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>through</source>
        <translation>Connect</translation>
    </message>
    <message>
        <location filename="../../../cohost/CMultiSpeaker.cpp" line="+208"/>
        <source>Request fail, Please tell the student to try again!</source>
        <translation>The request failed. Please ask the student to try again!</translation>
    </message>
    <message>
        <location filename="../../../scene/CMediaSettingWindow.cpp" line="-136"/>
        <source>This file cannot be played:
%1</source>
        <translation>This file cannot be played:
%1</translation>
    </message>
</context>
<context>
    <name>QSMainWidget</name>
    <message>
        <location filename="../../../activities/CQSMainWidget.ui" line="+69"/>
        <source>新建问卷</source>
        <translation>New</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>导入问卷</source>
        <translation>Import</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>导出问卷</source>
        <translation>Export</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>暂无问卷，请新建或者导入</source>
        <translation>No questionnaires yet. Create or import one.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
</context>
<context>
    <name>QuestionItem</name>
    <message>
        <location filename="../../../activities/CQSOneQuestionItem.ui" line="+74"/>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>题目：</source>
        <translation>Question:</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>增加选项</source>
        <translation>Add</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>删除选项</source>
        <translation>Remove</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>正确答案</source>
        <translation>Correct answer</translation>
    </message>
</context>
<context>
    <name>SourceMenu</name>
    <message>
        <location filename="../../../scene/SourceMenu.cpp" line="+15"/>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Up</source>
        <translation>Move up</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Down</source>
        <translation>Move down</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>top</source>
        <translation>Move to top</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bottom</source>
        <translation>Move to bottom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Original proportional stretch</source>
        <translation>Fit keeping proportions</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Properties</source>
        <translation>Properties</translation>
    </message>
</context>
<context>
    <name>SpeedTestBackupWidget</name>
    <message>
        <location filename="../../../publish/SpeedTestBackupWidget.ui" line="+24"/>
        <source>master</source>
        <translation>Main nodes</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>slave</source>
        <translation>Backup nodes</translation>
    </message>
</context>
<context>
    <name>StaticsForm</name>
    <message>
        <location filename="../../../activities/CQSStaticsWidget.ui" line="+86"/>
        <source>标题：</source>
        <translation>Title:</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>当前共</source>
        <translation>So far</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>人参与此问卷</source>
        <translation>viewers answered</translation>
    </message>
</context>
<context>
    <name>StaticsQuestionForm</name>
    <message>
        <location filename="../../../activities/CQSStaticsQuestionForm.ui" line="+116"/>
        <source>单选</source>
        <translation>Single</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>[问答题统计信息请登录直播后台导出查看]</source>
        <translation>[Answers to open questions can be exported from the live back office]</translation>
    </message>
</context>
<context>
    <name>Template1</name>
    <message>
        <location filename="../../../shell/templates/Template1.ui" line="+9"/>
        <source>Template1</source>
        <translation>Layout 1</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>StartRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>开始直播</source>
        <translation>Go live</translation>
    </message>
</context>
<context>
    <name>Template2</name>
    <message>
        <location filename="../../../shell/templates/Template2.ui" line="+9"/>
        <source>Template2</source>
        <translation>Layout 2</translation>
    </message>
    <message>
        <location line="+168"/>
        <source>StartRecord</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>StartStream</source>
        <translation>Go live</translation>
    </message>
</context>
<context>
    <name>Template3</name>
    <message>
        <location filename="../../../shell/templates/Template3.ui" line="+9"/>
        <source>Template3</source>
        <translation>Layout 3</translation>
    </message>
    <message>
        <location line="+164"/>
        <source>StartRecord</source>
        <translation>Record</translation>
    </message>
</context>
<context>
    <name>Template4</name>
    <message>
        <location filename="../../../shell/templates/Template4.ui" line="+9"/>
        <source>Template4</source>
        <translation>Layout 4</translation>
    </message>
</context>
<context>
    <name>Template5</name>
    <message>
        <location filename="../../../shell/templates/Template5.ui" line="+9"/>
        <source>Template5</source>
        <translation>Layout 5</translation>
    </message>
</context>
<context>
    <name>Template6</name>
    <message>
        <location filename="../../../shell/templates/Template6.ui" line="+9"/>
        <source>Template6</source>
        <translation>Layout 6</translation>
    </message>
    <message>
        <location line="+207"/>
        <source>StartRecord</source>
        <translation>Record</translation>
    </message>
</context>
<context>
    <name>VelaRunoChatWidgetNew</name>
    <message>
        <location filename="../../../classroom/CChatWidgetNew.ui" line="+15"/>
        <source>Form</source>
        <translation>Chat</translation>
    </message>
    <message>
        <location line="+237"/>
        <source>对</source>
        <translation>To</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>所有人</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>说:</source>
        <translation>say:</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>在此发言</source>
        <translation>Type a message here</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>禁止聊天</source>
        <translation>Mute chat</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;按回车发送&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Press Enter to send&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source> 发送 </source>
        <translation> Send </translation>
    </message>
</context>
<context>
    <name>VelaRunoDOCObjectView</name>
    <message>
        <location filename="../../../documents/VelaRunoDOCObjectView.cpp" line="+223"/>
        <source>are you sure to delete this picture?</source>
        <translation>Delete this picture?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>are you sure to delete this docment?</source>
        <translation>Delete this document?</translation>
    </message>
</context>
<context>
    <name>VelaRunoDocObjectList</name>
    <message>
        <location filename="../../../documents/VelaRunoDocObjectList.cpp" line="+366"/>
        <source>remove doc is time out, agin</source>
        <translation>Removing timed out, please try again.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>remove doc is not ok2</source>
        <translation>Removal failed: unreadable server answer.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>remove doc is not ok1</source>
        <translation>Removal failed: the server refused.</translation>
    </message>
</context>
<context>
    <name>VelaRunoDocTableView</name>
    <message>
        <location filename="../../../documents/VelaRunoDocTableView.cpp" line="+237"/>
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Files (*.pdf *.docx *.doc *.ppt *.pptx *.png *.jpg *.jpeg *.bmp)</source>
        <translation>Files (*.pdf *.docx *.doc *.ppt *.pptx *.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>file size more then 5MB, please select again</source>
        <translation>The picture is over 5 MB, choose another.</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+5"/>
        <source>图片格式错误，请检查!</source>
        <translation>The picture format is not valid, please check it!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>file size more then 100M, please select again</source>
        <translation>The file is over 100 MB, choose another.</translation>
    </message>
</context>
<context>
    <name>VelaRunoExpression</name>
    <message>
        <location filename="../../../classroom/CExpression.ui" line="+15"/>
        <source>Form</source>
        <translation>Emoticons</translation>
    </message>
</context>
<context>
    <name>VelaRunoFlashWidget</name>
    <message>
        <location filename="../../../cohost/VelaRunoFlashWidget.ui" line="+12"/>
        <source>VelaRunoFlashWidget</source>
        <translation>Co-host requests</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>当前有</source>
        <translation>Co-host requests:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>人申请连麦</source>
        <translation>waiting</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>当前未开启观众连麦互动</source>
        <translation>Co-hosting is closed</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>开启连麦</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>请检查您的音频设备</source>
        <translation>Please check your audio device</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineAnswerWidget</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineAnswerWidget.ui" line="+9"/>
        <source>Form</source>
        <translation>Answer</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineAnswerWidget.cpp" line="+41"/>
        <source>(Private) </source>
        <translation>(Private) </translation>
    </message>
    <message>
        <location line="+0"/>
        <source> answer: </source>
        <translation> answered: </translation>
    </message>
    <message>
        <location line="+0"/>
        <source> answer </source>
        <translation> answered: </translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineList</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineList.cpp" line="+186"/>
        <source>person</source>
        <translation>person</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineList.ui" line="+87"/>
        <source>当前在线 </source>
        <translation>Online: </translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../../classroom/VelaRunoOnlineList.cpp" line="+0"/>
        <source>人</source>
        <translation>people</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>lineNum</source>
        <translation>Base</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>由于人数过多只显示主讲
其余不显示</source>
        <translation>Too many users: only
presenters are listed</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineList.cpp" line="+10"/>
        <source>onlineNum</source>
        <translation>Base user count</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineListWidget</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineListWidget.cpp" line="+58"/>
        <source>[Teacher]</source>
        <translation>[Teacher]</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>[host]</source>
        <translation>[Host]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>[Assistant]</source>
        <translation>[Assistant]</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>If you sure[</source>
        <translation>Remove [</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>]take out this room?</source>
        <translation>] from this room?</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineNameList</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineNameList.ui" line="+81"/>
        <source>踢出</source>
        <translation>Kick</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>私聊</source>
        <translation>Chat</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineNameList.cpp" line="+32"/>
        <location line="+26"/>
        <source>Gag</source>
        <translation>Gag</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Gaging</source>
        <translation>Gagged</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No Gag</source>
        <translation>Ungag</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineQuestionAnswer</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionAnswer.ui" line="+15"/>
        <source>Form</source>
        <translation>Questions and answers</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>当前共有 </source>
        <translation>Questions: </translation>
    </message>
    <message>
        <location line="+14"/>
        <source> 个问题</source>
        <translation> in all</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>禁止问答</source>
        <translation>Mute Q&amp;&amp;A</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionAnswer.cpp" line="+128"/>
        <location line="+10"/>
        <source>allow qa</source>
        <translation>Allow Q&amp;&amp;A</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+7"/>
        <source>silence qa</source>
        <translation>Mute Q&amp;&amp;A</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineQuestionWidget</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionWidget.ui" line="+21"/>
        <source>Form</source>
        <translation>Question</translation>
    </message>
    <message>
        <location line="+81"/>
        <location filename="../../../classroom/VelaRunoOnlineQuestionWidget.cpp" line="+239"/>
        <location line="+80"/>
        <source>回复</source>
        <translation>Reply</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>私聊</source>
        <translation>Chat</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>发布</source>
        <translation>Post</translation>
    </message>
    <message>
        <location line="+207"/>
        <source>仅提问者可见</source>
        <translation>Private reply</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;按回车键发送&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Press Enter to send&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+16"/>
        <source> 发送 </source>
        <translation> Send </translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionWidget.cpp" line="-220"/>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <location line="+111"/>
        <source>already publish</source>
        <translation>Posted</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+36"/>
        <source>The current live is over, can not answer the question</source>
        <translation>Not live now: answer while live.</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Reply</source>
        <translation>Reply</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Maximum 300 characters</source>
        <translation>Max. 300 chars</translation>
    </message>
</context>
<context>
    <name>VelaRunoPagesButton</name>
    <message>
        <location filename="../../../documents/VelaRunoPagesButton.cpp" line="+148"/>
        <source>白板%1</source>
        <translation>Board %1</translation>
    </message>
</context>
<context>
    <name>VelaRunoVideoOnlinelistWidget</name>
    <message>
        <location filename="../../../cohost/VelaRunoVideoOnlinelistWidget.ui" line="+26"/>
        <source>VelaRunoVideoOnlinelistWidget</source>
        <translation>Co-host row</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>观众的名字</source>
        <translation>Viewer name</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>接通</source>
        <translation>Connect</translation>
    </message>
</context>
<context>
    <name>VelaRunoWhiteBoardDocObject</name>
    <message>
        <location filename="../../../documents/VelaRunoWhiteBoardDocObject.cpp" line="+29"/>
        <source>白板</source>
        <translation>Whiteboard</translation>
    </message>
</context>
<context>
    <name>VisibilityItemWidget</name>
    <message>
        <location filename="../../../scene/VisibilityItemWidget.cpp" line="+164"/>
        <source>ConfirmRemove.Text</source>
        <translation>Delete the source &quot;$1&quot;?</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <location filename="../../../shell/LoginWidget.ui" line="+26"/>
        <source>VelaLive</source>
        <translation>VelaLive sign-in</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <location line="+209"/>
        <location line="+87"/>
        <source> / </source>
        <translation> / </translation>
    </message>
    <message>
        <location line="+62"/>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>正在登录</source>
        <translation>Signing in...</translation>
    </message>
</context>
<context>
    <name>desktopShareWidget</name>
    <message>
        <location filename="../../../scene/desktopShareWidget.ui" line="+100"/>
        <source>桌面共享中...</source>
        <translation>Sharing...</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>停止共享</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>显示客户端</source>
        <translation>Show client</translation>
    </message>
    <message>
        <location filename="../../../scene/desktopShareWidget.cpp" line="+77"/>
        <source>stop share</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>hide mainwindow</source>
        <translation>Hide client</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>show mainwindow</source>
        <translation>Show client</translation>
    </message>
</context>
<context>
    <name>mediaPlayWidget</name>
    <message>
        <location filename="../../../scene/mediaPlayWidget.ui" line="+114"/>
        <source>文件不存在</source>
        <translation>File not found</translation>
    </message>
</context>
<context>
    <name>sourceManagerWidget</name>
    <message>
        <location filename="../../../scene/sourceManagerWidget.ui" line="+37"/>
        <source>直播场景</source>
        <translation>Live scene</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>摄像头</source>
        <translation>Camera</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>屏幕共享</source>
        <translation>Share</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>多媒体</source>
        <translation>Media</translation>
    </message>
    <message>
        <location filename="../../../scene/sourceManagerWidget.cpp" line="+59"/>
        <source>allWinShare</source>
        <translation>Whole screen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>areaShare</source>
        <translation>Screen area</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>windowShare</source>
        <translation>Window</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>midea</source>
        <translation>Media list</translation>
    </message>
    <message>
        <location line="+87"/>
        <location line="+8"/>
        <source>camara</source>
        <translation>Camera</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Window capture is not available here.</source>
        <translation>Window capture is not available here.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This source cannot be added here.</source>
        <translation>This source cannot be added here.</translation>
    </message>
</context>
<context>
    <name>speedTestWidget</name>
    <message>
        <location filename="../../../publish/speedTestWidget.ui" line="+42"/>
        <source>服务器位置</source>
        <translation>Server</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>连接耗时</source>
        <translation>Latency</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>带宽</source>
        <translation>Bandwidth</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>网络稳定性</source>
        <translation>Stability</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>综合评分</source>
        <translation>Score</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>是否推荐</source>
        <translation>Suggested</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&lt;p&gt;注意：&lt;/p&gt;&lt;p&gt;请优先使用主节点组，主节点组线路不可用的情况下，再选择备用节点组。&lt;/p&gt;</source>
        <translation>&lt;p&gt;Note:&lt;/p&gt;&lt;p&gt;Use the main node group first; choose the backup group only when the main line is unavailable.&lt;/p&gt;</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>自动测速</source>
        <translation>Auto test</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>请检查您的网络</source>
        <translation>Check your network</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../../publish/speedTestWidget.cpp" line="+43"/>
        <source>select node</source>
        <translation>Choose a node</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>auto test</source>
        <translation>Auto test</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>on test</source>
        <translation>Testing...</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>not recommend</source>
        <translation>No</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>recommend</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>titleItem</name>
    <message>
        <location filename="../../../activities/CQSOneTitleItem.ui" line="+83"/>
        <source>发布</source>
        <translation>Publish</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>终止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>统计</source>
        <translation>Results</translation>
    </message>
</context>
<context>
    <name>updateWidget</name>
    <message>
        <location filename="../../../shell/updateWidget.ui" line="+26"/>
        <source>更新检测</source>
        <translation>Update</translation>
    </message>
    <message>
        <location line="+108"/>
        <source>正在准备中...</source>
        <translation>Preparing...</translation>
    </message>
    <message>
        <location line="+43"/>
        <source> 总体进度：</source>
        <translation> Total:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>正在下载：</source>
        <translation>File:</translation>
    </message>
</context>
</TS>
