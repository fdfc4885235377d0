<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AudioOffsetWidget</name>
    <message>
        <location filename="../../../publish/AudioOffsetWidget.ui" line="+26"/>
        <location filename="../../../publish/AudioOffsetWidget.cpp" line="+33"/>
        <source>audioOffsetSettings</source>
        <translation>音频同步设置</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>offset</source>
        <translation>偏移</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>mic</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>       注意：非音视频不同步问题，请勿调整
             重启客户端后，将恢复为默认值0</source>
        <translation>       注意：非音视频不同步问题，请勿调整
             重启客户端后，将恢复为默认值0</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>other</source>
        <translation>其他</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>os audio capture</source>
        <translation>采集系统声音</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>noise suppress</source>
        <translation>噪声抑制</translation>
    </message>
</context>
<context>
    <name>CAreaCaptureFrame</name>
    <message>
        <location filename="../../../scene/CAreaCaptureFrame.ui" line="+71"/>
        <location filename="../../../scene/CAreaCaptureFrame.cpp" line="+79"/>
        <source>点击此处拖动</source>
        <translation>点击此处拖动</translation>
    </message>
</context>
<context>
    <name>CBoardCast</name>
    <message>
        <location filename="../../../classroom/CBoardCast.ui" line="+9"/>
        <source>CBoardCast</source>
        <translation>广播消息</translation>
    </message>
    <message>
        <location line="+85"/>
        <location filename="../../../classroom/CBoardCast.cpp" line="+32"/>
        <source>input boardcast content</source>
        <translation>输入广播内容</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../../../classroom/CBoardCast.cpp" line="+7"/>
        <source>Maximum 100 characters</source>
        <translation>最多100个字</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>boardcast not allow empty</source>
        <translation>广播内容不能为空</translation>
    </message>
</context>
<context>
    <name>CChatWidgetNew</name>
    <message>
        <location filename="../../../classroom/CChatWidgetNew.cpp" line="+61"/>
        <location filename="../../../classroom/CChatWidgetNew_Input.cpp" line="+174"/>
        <source>show all chat</source>
        <translation>显示全部聊天</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>在此发言</source>
        <translation>在此发言</translation>
    </message>
    <message>
        <location filename="../../../classroom/CChatWidgetNew_Format.cpp" line="+279"/>
        <source>systemMsg</source>
        <translation>系统消息</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>                           </source>
        <translation>                           </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>to</source>
        <translation>对</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>say:</source>
        <translation>说:</translation>
    </message>
    <message>
        <location filename="../../../classroom/CChatWidgetNew_Input.cpp" line="-132"/>
        <source>Max 300 words</source>
        <translation>最多300个字</translation>
    </message>
    <message>
        <location line="+49"/>
        <location line="+10"/>
        <source>Not sent: room disconnected</source>
        <translation>未发送：教室连接已断开</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>show cur chat</source>
        <translation>只看当前私聊</translation>
    </message>
    <message>
        <location filename="../../../classroom/CChatWidgetNew_Moderation.cpp" line="+18"/>
        <location line="+37"/>
        <source>Gag</source>
        <translation>禁言</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>kickout</source>
        <translation>踢出</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>priMsg</source>
        <translation>私聊</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>No Gag</source>
        <translation>取消禁言</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>If you sure[</source>
        <translation>确定要把[</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>]take out this room?</source>
        <translation>]请出本房间吗？</translation>
    </message>
</context>
<context>
    <name>CDocumentWidget</name>
    <message>
        <location filename="../../../documents/CDocumentWidget.ui" line="+168"/>
        <source>摄像头</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <location line="-159"/>
        <source>CDocumentWidget</source>
        <translation>文档区</translation>
    </message>
    <message>
        <location line="+194"/>
        <source>StartRecord</source>
        <translation>录制</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>上课</source>
        <translation>上课</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>文档</source>
        <translation>文档</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>添加文档</source>
        <translation>添加文档</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>添加</source>
        <translation>添加</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>刷新列表</source>
        <translation>刷新列表</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>刷新</source>
        <translation>刷新</translation>
    </message>
    <message>
        <location filename="../../../documents/CDocumentWidget.cpp" line="+299"/>
        <source>doc is uploading</source>
        <translation>文档正在上传，请稍候</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>doc is posting</source>
        <translation>文档正在转换，请稍候</translation>
    </message>
</context>
<context>
    <name>CLotteryWidget</name>
    <message>
        <location filename="../../../activities/CLotteryWidget.cpp" line="+96"/>
        <source>lotterList</source>
        <translation>抽奖名单</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+295"/>
        <source>win_lottery_user_list</source>
        <translation>中奖用户</translation>
    </message>
    <message>
        <location line="-295"/>
        <location line="+295"/>
        <source>lotter_code</source>
        <translation>中奖码</translation>
    </message>
    <message>
        <location line="-295"/>
        <location line="+295"/>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <location line="-285"/>
        <source>all check</source>
        <translation>全选</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>reverse check</source>
        <translation>反选</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>fresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>复制到剪贴板</source>
        <translation>复制到剪贴板</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>beginRaffle</source>
        <translation>开始抽奖</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>set_win_lottery num: </source>
        <translation>设置中奖人数：</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>   network is disconnect, please check it, lottery is finished</source>
        <translation>   网络已断开，抽奖结束</translation>
    </message>
    <message>
        <location line="+129"/>
        <source>win lottery num more than lottery num</source>
        <translation>中奖人数多于抽奖人数</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>  please save lottery recorde</source>
        <translation>  请先保存中奖记录</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>will clear last recorde</source>
        <translation>开始后将清空上次的中奖记录</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>  network is disconnect, please check it, lottery is finished</source>
        <translation>  网络已断开，请检查网络，抽奖结束</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>copy success</source>
        <translation>复制成功</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>you are not host, lottery finished</source>
        <translation>您已不是主讲，抽奖结束</translation>
    </message>
</context>
<context>
    <name>CLotterying</name>
    <message>
        <location filename="../../../activities/CLotterying.cpp" line="+104"/>
        <location line="+241"/>
        <source>Lotterying</source>
        <translation>抽奖中</translation>
    </message>
    <message>
        <location line="-188"/>
        <source>, now lottery is </source>
        <translation>，当前第</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>lotterynum</source>
        <translation>共抽取</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+3"/>
        <source>num</source>
        <translation>名</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+109"/>
        <location line="+75"/>
        <source>begin</source>
        <translation>开始</translation>
    </message>
    <message>
        <location line="-183"/>
        <source>ReLottery</source>
        <translation>重抽</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>are you sure to finish lottery?</source>
        <translation>确定要结束抽奖吗？</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Yes</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancle</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+85"/>
        <location line="+2"/>
        <location line="+57"/>
        <source>stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>win_lottery</source>
        <translation>中奖</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+3"/>
        <source>ok</source>
        <translation>确认</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+78"/>
        <source>network is disconnect, please check it, lottery is finished</source>
        <translation>网络已断开，请检查网络，抽奖结束</translation>
    </message>
</context>
<context>
    <name>CMediaSettingWindow</name>
    <message>
        <location filename="../../../scene/CMediaSettingWindow.ui" line="+26"/>
        <source>CMediaSettingWindow</source>
        <translation>多媒体列表</translation>
    </message>
    <message>
        <location line="+370"/>
        <location line="+187"/>
        <source>添加</source>
        <translation>添加</translation>
    </message>
    <message>
        <location line="-165"/>
        <source>清空</source>
        <translation>清空</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>启用侦听</source>
        <translation>启用侦听</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>暂无视频</source>
        <translation>暂无视频</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>快去</source>
        <translation>快去</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>吧</source>
        <translation>吧</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CModalMessageBox</name>
    <message>
        <location filename="../../../kit/CModalMessageBox.ui" line="+14"/>
        <source>CModalMessageBox</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>CMultiSpeaker</name>
    <message>
        <location filename="../../../cohost/CMultiSpeaker.ui" line="+14"/>
        <source>CMultiSpeaker</source>
        <translation>连麦成员</translation>
    </message>
</context>
<context>
    <name>CNotice</name>
    <message>
        <location filename="../../../classroom/CNotice.cpp" line="+44"/>
        <source>deleteNotice</source>
        <translation>删除公告</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>publishNotice</source>
        <translation>发布公告</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>editNotice</source>
        <translation>编辑公告</translation>
    </message>
    <message>
        <location line="+117"/>
        <source>Announcemen not allow empty</source>
        <translation>公告内容不能为空</translation>
    </message>
    <message>
        <location line="+25"/>
        <location line="+27"/>
        <source>time out</source>
        <translation>请求超时</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>are you want to delete notice</source>
        <translation>确定要删除公告吗？</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Maximum 100 characters</source>
        <translation>最多100个字</translation>
    </message>
</context>
<context>
    <name>COlineNumBase</name>
    <message>
        <location filename="../../../classroom/COlineNumBase.ui" line="+48"/>
        <source>Please input num:</source>
        <translation>请输入人数：</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CPreviewBase</name>
    <message>
        <location filename="../../../scene/CPreviewBase.cpp" line="+171"/>
        <source>Desktop</source>
        <translation>桌面</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Sure to delete </source>
        <translation>确定删除 </translation>
    </message>
    <message>
        <location line="+0"/>
        <source> ?</source>
        <translation> 吗？</translation>
    </message>
</context>
<context>
    <name>CPublishButton</name>
    <message>
        <location filename="../../../publish/CPublishButton.cpp" line="+66"/>
        <location line="+2"/>
        <source>StreamStart</source>
        <translation>开播</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>startLesson</source>
        <translation>上课</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>StartStream</source>
        <translation>开始直播</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+2"/>
        <source>StreamStop</source>
        <translation>下播</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>stopLesson</source>
        <translation>下课</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>StopStream</source>
        <translation>结束直播</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>Recording will stop, Are you sure stopLesson?</source>
        <translation>录制将会停止，确定要下课吗？</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recording will stop, Are you sure stopLive?</source>
        <translation>录制将会停止，确定要停止直播吗？</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Record all the same?</source>
        <translation>是否同时录制？</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Record</source>
        <translation>录制</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>NotRecord</source>
        <translation>不录制</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Create liveid failed</source>
        <translation>创建直播失败</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>StartPublish_No_Heart_Live</source>
        <translation>直播心跳未建立，开播失败</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Please check your network</source>
        <translation>请检查您的网络</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start Live Fail!</source>
        <translation>开播失败！</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Init Codec Fail!</source>
        <translation>编码器初始化失败！</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>StopPublish_BAD_PATH</source>
        <translation>推流地址错误，直播已停止</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>StopPublish_CONNECT_FAILED</source>
        <translation>连接推流服务器失败，直播已停止</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>StartPublish_INVALID_STREAM</source>
        <translation>推流无效，直播已停止</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>StopPublish_ERROR</source>
        <translation>推流出错，直播已停止</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+27"/>
        <source>StopPublish_DISCONNECTED</source>
        <translation>网络已断开，直播已停止</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>StopPublish_Heart_Live_Timeout</source>
        <translation>直播心跳超时，直播已停止</translation>
    </message>
</context>
<context>
    <name>CQSCreatedWiget</name>
    <message>
        <location filename="../../../activities/CQSCreatedWiget.cpp" line="+123"/>
        <source>问卷(%1/%2)</source>
        <translation>问卷(%1/%2)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>最多支持20个题目</source>
        <translation>最多支持20个题目</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>问卷标题不能为空</source>
        <translation>问卷标题不能为空</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>问卷标题不能全为空白字符</source>
        <translation>问卷标题不能全为空白字符</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>有未保存的更改，您确定要关闭吗？</source>
        <translation>有未保存的更改，您确定要关闭吗？</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>您尚未保存问卷，确定要返回吗？</source>
        <translation>您尚未保存问卷，确定要返回吗？</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>提示</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>CQSMainWidget</name>
    <message>
        <location filename="../../../activities/CQSMainWidget.cpp" line="+114"/>
        <source>问卷</source>
        <translation>问卷</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>暂无问卷，无法导出</source>
        <translation>暂无问卷，无法导出</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>您确定要删除此问卷吗？</source>
        <translation>您确定要删除此问卷吗？</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+163"/>
        <location line="+95"/>
        <location line="+23"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="-281"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>删除问卷</source>
        <translation>删除问卷</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>正在发布，请稍候...</source>
        <translation>正在发布，请稍候...</translation>
    </message>
    <message>
        <location line="+80"/>
        <location line="+95"/>
        <location line="+23"/>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <location line="-155"/>
        <source>正在终止，请稍候...</source>
        <translation>正在终止，请稍候...</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>Open file</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>files (*.qs)</source>
        <translation>问卷文件 (*.qs)</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Save all questionnaires</source>
        <translation>保存全部问卷</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>files(*.qs)</source>
        <translation>问卷文件(*.qs)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>问卷导出失败</source>
        <translation>问卷导出失败</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>此文件中的问卷超出了编辑器的限制（每份问卷最多%1道题，每题最多%2个选项，标题最多%3个字，题目和选项最多%4个字），未导入。</source>
        <translation>此文件中的问卷超出了编辑器的限制（每份问卷最多%1道题，每题最多%2个选项，标题最多%3个字，题目和选项最多%4个字），未导入。</translation>
    </message>
</context>
<context>
    <name>CQSOneOptionItem</name>
    <message>
        <location filename="../../../activities/CQSOneOptionItem.cpp" line="+92"/>
        <source>选项内容不能为空</source>
        <translation>选项内容不能为空</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>选项内容不能全为空白字符</source>
        <translation>选项内容不能全为空白字符</translation>
    </message>
</context>
<context>
    <name>CQSOneQuestionItem</name>
    <message>
        <location filename="../../../activities/CQSOneQuestionItem.cpp" line="+74"/>
        <source>单选</source>
        <translation>单选</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>多选</source>
        <translation>多选</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>问答</source>
        <translation>问答</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>最少保留2个选项</source>
        <translation>最少保留2个选项</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>最多支持10个选项</source>
        <translation>最多支持10个选项</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>您确定要删除此题目吗？</source>
        <translation>您确定要删除此题目吗？</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>题目不能为空</source>
        <translation>题目不能为空</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>题目不能全为空白字符</source>
        <translation>题目不能全为空白字符</translation>
    </message>
</context>
<context>
    <name>CQSOneTitleItem</name>
    <message>
        <location filename="../../../activities/CQSOneTitleItem.cpp" line="+50"/>
        <source>微软雅黑</source>
        <translation>微软雅黑</translation>
    </message>
</context>
<context>
    <name>CQSStaticsWidget</name>
    <message>
        <location filename="../../../activities/CQSStaticsWidget.cpp" line="+58"/>
        <source>0人(0%)</source>
        <translation>0人(0%)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1人(100%)</source>
        <translation>%1人(100%)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1人(%2%)</source>
        <translation>%1人(%2%)</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>单选</source>
        <translation>单选</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>多选</source>
        <translation>多选</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>问答</source>
        <translation>问答</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>正在刷新，请稍候...</source>
        <translation>正在刷新，请稍候...</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>,统计数据刷新失败，是否重试?</source>
        <translation>,统计数据刷新失败，是否重试?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>是</source>
        <translation>是</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>否</source>
        <translation>否</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>提示</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>CRecordButton</name>
    <message>
        <location filename="../../../publish/CRecordButton.cpp" line="+70"/>
        <source>StartRecord</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>stopRecord</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>StopRecord</source>
        <translation>停止录制</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>invalid param liveid</source>
        <translation>直播编号无效</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>live isn&apos;t start</source>
        <translation>直播尚未开始</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>db error</source>
        <translation>数据库错误</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>system error</source>
        <translation>系统错误</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>error</source>
        <translation>录制出错</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>start record timeout</source>
        <translation>开始录制超时</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>stop record timeout</source>
        <translation>停止录制超时</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>max record time: 7 hours, you had recorded for 6 hours</source>
        <translation>最长录制时间为7小时，您已录制6小时</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>max record time: 7 hours, you had recorded for 6.5 hours</source>
        <translation>最长录制时间为7小时，您已录制6.5小时</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>max record time: 7 hours, you had recorded for 6 hours 50 mintues</source>
        <translation>最长录制时间为7小时，您已录制6小时50分钟</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>record time over 7 hours, stop record</source>
        <translation>录制时间已超过7小时，录制已停止</translation>
    </message>
</context>
<context>
    <name>CRightSideWidget</name>
    <message>
        <location filename="../../../classroom/CRightSideWidget.ui" line="+9"/>
        <source>CLeftSideWidget</source>
        <translation>侧边栏</translation>
    </message>
    <message>
        <location filename="../../../classroom/CRightSideWidget.cpp" line="+360"/>
        <source>上课后才能使用</source>
        <translation>上课后才能使用</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>开始直播后才能使用</source>
        <translation>开始直播后才能使用</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>签到</source>
        <translation>签到</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>抽奖</source>
        <translation>抽奖</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>问卷</source>
        <translation>问卷</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>广播</source>
        <translation>广播</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>boardcast</source>
        <translation>广播</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>rollcall</source>
        <translation>签到</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>lottery</source>
        <translation>抽奖</translation>
    </message>
</context>
<context>
    <name>CRollCallWidget</name>
    <message>
        <location filename="../../../activities/CRollCallWidget.ui" line="+89"/>
        <source>请设定允许用户进行签到时长：</source>
        <translation>请设定允许用户进行签到时长：</translation>
    </message>
    <message>
        <location line="+142"/>
        <source>正在签到</source>
        <translation>正在签到</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>上次签到统计：</source>
        <translation>上次签到统计：</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>签到率：</source>
        <translation>签到率：</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>未签到用户列表</source>
        <translation>未签到用户列表</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>重新签到</source>
        <translation>重新签到</translation>
    </message>
</context>
<context>
    <name>CSourceSettingController</name>
    <message>
        <location filename="../../../scene/CSourceSettingController_Camera.cpp" line="+180"/>
        <source>default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>CSourceSettingWindow</name>
    <message>
        <location filename="../../../scene/CSourceSettingWindow.ui" line="+32"/>
        <source>CSourceSettingWindow</source>
        <translation>属性</translation>
    </message>
    <message>
        <location line="+235"/>
        <source>ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CSpeedTest</name>
    <message>
        <location filename="../../../publish/CSpeedTest.cpp" line="+27"/>
        <source>selecte node</source>
        <translation>选择节点</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>choose node</source>
        <translation>选择推流节点</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>on live, can&apos;t choose node</source>
        <translation>直播中，不能选择节点</translation>
    </message>
</context>
<context>
    <name>CStatusBar</name>
    <message>
        <location filename="../../../shell/CStatusBar.ui" line="+9"/>
        <source>CStatusBar</source>
        <translation>状态栏</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>当前教室共有：</source>
        <translation>当前教室共有：</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>人</source>
        <translation>人</translation>
    </message>
</context>
<context>
    <name>CSystemSettingWindow</name>
    <message>
        <location filename="../../../publish/CSystemSettingWindow.ui" line="+26"/>
        <source>CSystemSettingWindow</source>
        <translation>设置</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>audioBitrate</source>
        <translation>音频码率</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>audioSampleRate</source>
        <translation>采样率</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>channel</source>
        <translation>声道</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>mic</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>audioOffset</source>
        <translation>音画同步</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>video</source>
        <translation>视频</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>videoRatio</source>
        <translation>画面比例</translation>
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
        <translation>自定义</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>videoBitrate</source>
        <translation>视频码率</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Frame rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>desktop optimization</source>
        <translation>桌面共享优化</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>record</source>
        <translation>录制</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>select</source>
        <translation>选择</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>isSave</source>
        <translation>本地录制</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>文档</source>
        <translation>文档</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>仅对启用后上传的ppt生效</source>
        <translation>仅对启用后上传的ppt生效</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>启用PPT动画转换</source>
        <translation>启用PPT动画转换</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; color:#f65e59;&quot;&gt;推流状态下，无法修改某些属性&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;span style=&quot; color:#f65e59;&quot;&gt;推流状态下，无法修改某些属性&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../../../publish/CSystemSettingWindow.cpp" line="+48"/>
        <source>settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>Improve desktop sharing live quality, non desktop sharing live not to enable</source>
        <translation>提升桌面共享直播的画质，非桌面共享直播请勿开启</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>64</source>
        <translation>64</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>22.05KHz</source>
        <translation>22.05KHz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>44.1KHz</source>
        <translation>44.1KHz</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>48KHz</source>
        <translation>48KHz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Stereo</source>
        <translation>立体声</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Mono</source>
        <translation>单声道</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+14"/>
        <source>disabled</source>
        <translation>禁用</translation>
    </message>
    <message>
        <location line="+276"/>
        <source>Select Save Directory</source>
        <translation>选择保存目录</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>camara</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>Video bitrate cannot be more than </source>
        <translation>视频码率不能大于</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video bitrate cannot be less than 100!</source>
        <translation>视频码率不能小于100！</translation>
    </message>
    <message>
        <location line="+14"/>
        <source> is invalid resolution!</source>
        <translation> 不是有效的分辨率！</translation>
    </message>
</context>
<context>
    <name>CVote</name>
    <message>
        <location filename="../../../activities/CVote.ui" line="+87"/>
        <source>题目类型：</source>
        <translation>题目类型：</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>单选题</source>
        <translation>单选题</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>多选题</source>
        <translation>多选题</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>选项设置：</source>
        <translation>选项设置：</translation>
    </message>
    <message>
        <location line="+151"/>
        <location line="+222"/>
        <source>网络异常，请重试</source>
        <translation>网络异常，请重试</translation>
    </message>
    <message>
        <location line="-209"/>
        <source>题干部分请通过文档或直播视频发布</source>
        <translation>题干部分请通过文档或直播视频发布</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>发布答题卡</source>
        <translation>发布答题卡</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>答题统计：</source>
        <translation>答题统计：</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>设置正确答案：</source>
        <translation>设置正确答案：</translation>
    </message>
</context>
<context>
    <name>CreatedForm</name>
    <message>
        <location filename="../../../activities/CQSCreatedWiget.ui" line="+73"/>
        <source>问卷标题：</source>
        <translation>问卷标题：</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>单选题</source>
        <translation>单选题</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>多选题</source>
        <translation>多选题</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>问答题</source>
        <translation>问答题</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>返回</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>DocToolBar</name>
    <message>
        <location filename="../../../documents/DocToolBar.ui" line="+26"/>
        <source>Form</source>
        <translation>文档工具栏</translation>
    </message>
</context>
<context>
    <name>LoadFailedHintWidget</name>
    <message>
        <location filename="../../../documents/LoadFailedHintWidget.ui" line="+109"/>
        <source>您还没有安装flash播放器</source>
        <translation>您还没有安装flash播放器</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>点击这里</source>
        <translation>点击这里</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>下载安装</source>
        <translation>下载安装</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>（安装完毕后，请重启客户端）</source>
        <translation>（安装完毕后，请重启客户端）</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../../shell/MainWindow.ui" line="+9"/>
        <source>MainWindow</source>
        <translation>主窗口</translation>
    </message>
    <message>
        <location line="+131"/>
        <source>tips_speedtest</source>
        <translation>网络测速</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>tips_mini</source>
        <translation>迷你模式</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>tips_settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>tips_weblayout</source>
        <translation>观看端布局</translation>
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
        <translation>公告</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>当前公告</source>
        <translation>当前公告</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>发布公告</source>
        <translation>发布公告</translation>
    </message>
    <message>
        <location line="+169"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>发布</source>
        <translation>发布</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>暂无公告</source>
        <translation>暂无公告</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>仅保留最新的一条公告；</source>
        <translation>仅保留最新的一条公告；</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>发布后在公告栏显示，所有观众可见；</source>
        <translation>发布后在公告栏显示，所有观众可见；</translation>
    </message>
</context>
<context>
    <name>PreviewForm</name>
    <message>
        <location filename="../../../activities/CQSPreviewWidget.ui" line="+104"/>
        <source>标题：</source>
        <translation>标题：</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../../../activities/CVoteChildWidget.cpp" line="+72"/>
        <source>person</source>
        <translation>人</translation>
    </message>
    <message>
        <location filename="../../../shell/CStatusBar.cpp" line="+44"/>
        <source>libobs did not start: the broadcast is a stand-in</source>
        <translation>libobs 未能启动：当前直播为替代画面</translation>
    </message>
    <message>
        <location line="+189"/>
        <source>Room disconnected: signed in elsewhere</source>
        <translation>教室连接已断开：账号已在别处登录</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Room disconnected, reconnecting...</source>
        <translation>教室连接已断开，正在重新连接…</translation>
    </message>
    <message>
        <location line="-178"/>
        <source> ready to live</source>
        <translation> 准备直播</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> ready to teach</source>
        <translation> 准备上课</translation>
    </message>
    <message>
        <location line="+120"/>
        <source>living</source>
        <translation>直播中</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>teaching</source>
        <translation>上课中</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>lived</source>
        <translation>直播已结束</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>teached</source>
        <translation>课程已结束</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>dropped</source>
        <translation>丢帧</translation>
    </message>
    <message>
        <location filename="../../../shell/LoginWidget.cpp" line="+43"/>
        <source>please entre name</source>
        <translation>请输入姓名</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+121"/>
        <source>please entre password</source>
        <translation>请输入密码</translation>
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
        <translation>请输入姓名</translation>
    </message>
    <message>
        <location line="+138"/>
        <source>time out</source>
        <translation>登录超时</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>password error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>system error, please waite</source>
        <translation>系统错误，请稍后再试</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>host is existence</source>
        <translation>主讲人已在教室中</translation>
    </message>
    <message>
        <location filename="../../../kit/CPromptDialog.cpp" line="+33"/>
        <location filename="../../../shell/MainWindow.cpp" line="-149"/>
        <source>Live</source>
        <translation>直播</translation>
    </message>
    <message>
        <location filename="../../../shell/MainWindow.cpp" line="+153"/>
        <source>  roomName： </source>
        <translation>  教室名称： </translation>
    </message>
    <message>
        <location filename="../../../shell/MainWindow_Frame.cpp" line="+271"/>
        <source>docLayout</source>
        <translation>文档布局</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>vedioLayout</source>
        <translation>视频布局</translation>
    </message>
    <message>
        <location filename="../../../shell/MainWindow_Live.cpp" line="+95"/>
        <location line="+57"/>
        <source>you are not host</source>
        <translation>您已不是主讲人</translation>
    </message>
    <message>
        <location line="-46"/>
        <location line="+72"/>
        <source>you are host</source>
        <translation>您现在是主讲人</translation>
    </message>
    <message>
        <location line="-70"/>
        <location line="+24"/>
        <location line="+46"/>
        <source>you are doc and host</source>
        <translation>您现在是主讲人和文档主讲人</translation>
    </message>
    <message>
        <location line="-46"/>
        <source>you are doc host</source>
        <translation>您现在是文档主讲人</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+3"/>
        <source>you are not doc and host</source>
        <translation>您已不是主讲人和文档主讲人</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>you are not doc host</source>
        <translation>您已不是文档主讲人</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>this stream is end</source>
        <translation>本次直播已结束</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>other login, will close this client</source>
        <translation>您的账号已在别处登录，本客户端即将关闭</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>network is fail, reconnecting, please check your net</source>
        <translation>网络连接失败，正在重新连接，请检查您的网络</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>reconnect success</source>
        <translation>重新连接成功</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>closed</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>opened</source>
        <translation>打开</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not</source>
        <translation>不能</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>allow</source>
        <translation>可以</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>output</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>sytstemsVoice</source>
        <translation>系统</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>client emited</source>
        <translation>客户端发出</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>input</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>yoursVoice</source>
        <translation>您</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>you are %1%2, view %3 %4 voice</source>
        <translation>您已%1%2，观众%3听到%4的声音</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>video is hide</source>
        <translation>视频已隐藏</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>video is showing</source>
        <translation>视频已显示</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>CPU Usage is too high</source>
        <translation>CPU 使用率过高</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>network is disconnect, please check your network</source>
        <translation>网络已断开，请检查您的网络</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>now is streaming, would you exit?</source>
        <translation>正在直播，确定要退出吗？</translation>
    </message>
    <message>
        <location filename="../../../shell/Startup.cpp" line="+120"/>
        <source>please start form web</source>
        <translation>请从网页启动</translation>
    </message>
    <message>
        <location filename="../../../kit/KivMessageBox.cpp" line="+34"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Cancle</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../../activities/QuestionnaireImpl_Service.cpp" line="+35"/>
        <source>系统异常</source>
        <translation>系统异常</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>网络异常</source>
        <translation>网络异常</translation>
    </message>
    <message>
        <location filename="../../../scene/CMediaSettingWindow.cpp" line="+49"/>
        <source>所有媒体文件</source>
        <translation>所有媒体文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>视频文件</source>
        <translation>视频文件</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>音频文件</source>
        <translation>音频文件</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>所有文件</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <location line="+77"/>
        <location filename="../../../scene/CSourceSettingWindow.cpp" line="+65"/>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
    <message>
        <location line="+170"/>
        <location line="+261"/>
        <location filename="../../../scene/CSourceSettingController.cpp" line="+315"/>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <location line="-251"/>
        <source>These files cannot be added because their names contain &quot;?&quot;:
%1</source>
        <translation>以下文件的名称含有“?”，无法添加：
%1</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+230"/>
        <location line="+45"/>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="+17"/>
        <source>meida</source>
        <translation>多媒体</translation>
    </message>
    <message>
        <location filename="../../../scene/CSourceSettingController.cpp" line="-258"/>
        <source>All formats (*.bmp *.tga *.png *.jpeg *.jpg *.gif);;BMP Files (*.bmp);;Targa Files (*.tga);;PNG Files (*.png);;JPEG Files (*.jpeg *.jpg);;GIF Files (*.gif)</source>
        <translation>所有格式 (*.bmp *.tga *.png *.jpeg *.jpg *.gif);;BMP 文件 (*.bmp);;Targa 文件 (*.tga);;PNG 文件 (*.png);;JPEG 文件 (*.jpeg *.jpg);;GIF 文件 (*.gif)</translation>
    </message>
    <message>
        <location line="+148"/>
        <source>active</source>
        <translation>激活</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>cannel active</source>
        <translation>取消激活</translation>
    </message>
    <message>
        <location line="+103"/>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="-1"/>
        <source>ImageInput</source>
        <translation>图片</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Input: </source>
        <translation>输入：</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>MonitorCapture</source>
        <translation>显示器</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+14"/>
        <source>CaptureCursor</source>
        <translation>捕获鼠标</translation>
    </message>
    <message>
        <location line="-12"/>
        <location line="+14"/>
        <location line="+10"/>
        <source>Compatibility</source>
        <translation>兼容模式</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>WindowCapture</source>
        <translation>窗口</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>    </source>
        <translation>    </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>capture</source>
        <translation>捕获鼠标</translation>
    </message>
    <message>
        <location filename="../../../scene/CSourceSettingController_Camera.cpp" line="-140"/>
        <source>VideoCaptureDevice</source>
        <translation>设备</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Conf</source>
        <translation>配置</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>video_filter</source>
        <translation>色度键</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>key color</source>
        <translation>键颜色</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Similarity</source>
        <translation>相似度</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>UseCustomAudioDevice</source>
        <translation>音频设备</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>UseCustomAudioOutput</source>
        <translation>音频输出</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>OutputToDirectSound</source>
        <translation>输出到声音设备</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OutputToWave</source>
        <translation>输出到波形音频</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>CustomAudioDevice</source>
        <translation>使用独立音频设备</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <location filename="../../../scene/mediaPlayWidget.cpp" line="+71"/>
        <source>file not exists</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>invalid file</source>
        <translation>无效文件</translation>
    </message>
    <message>
        <location filename="../../../core/WebEngineCheck.cpp" line="+39"/>
        <source>The web engine does not run as root with its sandbox on. Start VelaLive as an ordinary user, or set %1=1 before starting it as root.</source>
        <translation>网页引擎不能在沙箱开启时以 root 身份运行。请以普通用户启动 VelaLive，或在以 root 身份启动前设置 %1=1。</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The web engine&apos;s helper program QtWebEngineProcess is missing. Install the Qt WebEngine package, or point %1 at the program.</source>
        <translation>缺少网页引擎的辅助程序 QtWebEngineProcess。请安装 Qt WebEngine 软件包，或用 %1 指向该程序。</translation>
    </message>
    <message>
        <location filename="../../../activities/CRollCallWidget.cpp" line="+110"/>
        <location line="+12"/>
        <source>Sec</source>
        <translation>秒</translation>
    </message>
    <message>
        <location line="-11"/>
        <location line="+14"/>
        <source>Minute</source>
        <translation>分钟</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>you clicked offened, please wait</source>
        <translation>操作过于频繁，请稍后再试</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+228"/>
        <source>network is disconnect, please check it</source>
        <translation>网络异常，请检查网络</translation>
    </message>
    <message>
        <location line="-204"/>
        <source>student more 1000, no rollcall</source>
        <translation>学生超过1000人，无法签到</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>student less 0, no rollcall</source>
        <translation>没有可签到的学生</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>peopel</source>
        <translation>人</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>you are not host, couldnot publish rollcall</source>
        <translation>您已不是主讲，签到已结束</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>stream is stop, couldnot publish rollcall</source>
        <translation>直播已停止，签到已结束</translation>
    </message>
    <message>
        <location filename="../../../activities/CRoundProcesseBar.cpp" line="+73"/>
        <source>rollcall percent</source>
        <translation>签到率</translation>
    </message>
    <message>
        <location filename="../../../activities/CVote.cpp" line="+44"/>
        <source>vote</source>
        <translation>答题卡</translation>
    </message>
    <message>
        <location line="+68"/>
        <location line="+128"/>
        <source>stopVote</source>
        <translation>停止答题</translation>
    </message>
    <message>
        <location line="-101"/>
        <source>当前状态无法发布答题卡！</source>
        <translation>当前状态无法发布答题卡！</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>%1 peopel answer</source>
        <translation>已有%1人回答</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+1"/>
        <source>wclosed</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>after close vote will finished</source>
        <translation>关闭后答题将结束</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>after close, you will not see result agin</source>
        <translation>关闭后将无法再查看结果</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>you are not host, vote finished</source>
        <translation>您已不是主讲，答题已结束</translation>
    </message>
    <message>
        <location filename="../../../activities/CVoteChildWidget.cpp" line="+0"/>
        <source>people</source>
        <translation>人</translation>
    </message>
    <message>
        <location filename="../../../activities/CQSPreviewWidget.cpp" line="+46"/>
        <source>单选</source>
        <translation>单选</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>多选</source>
        <translation>多选</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>问答</source>
        <translation>问答</translation>
    </message>
    <message>
        <location filename="../../../scene/DocSourceManager.cpp" line="+94"/>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="-1"/>
        <source>vedio</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <location filename="../../../scene/DocSourceMenuWidget.cpp" line="+3"/>
        <source>areaCapture</source>
        <translation>区域捕获</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>desktopCapture</source>
        <translation>桌面共享</translation>
    </message>
    <message>
        <location filename="../../../cohost/VelaRunoFlashWidget.cpp" line="+93"/>
        <source>open</source>
        <translation>开启连麦</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>closeLM</source>
        <translation>关闭连麦</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>warnStartStream</source>
        <translation>请先开始直播，再开启连麦</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>warnCloseInteraction</source>
        <translation>确定要关闭连麦吗？</translation>
    </message>
    <message>
        <location filename="../../../cohost/VelaRunoVideoOnlinelistWidget.cpp" line="+103"/>
        <source>hang up</source>
        <translation>挂断</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>through</source>
        <translation>接通</translation>
    </message>
    <message>
        <location filename="../../../cohost/CMultiSpeaker.cpp" line="+208"/>
        <source>Request fail, Please tell the student to try again!</source>
        <translation>连麦失败，请通知学生重试！</translation>
    </message>
    <message>
        <location filename="../../../scene/CMediaSettingWindow.cpp" line="-136"/>
        <source>This file cannot be played:
%1</source>
        <translation>此文件无法播放：
%1</translation>
    </message>
</context>
<context>
    <name>QSMainWidget</name>
    <message>
        <location filename="../../../activities/CQSMainWidget.ui" line="+69"/>
        <source>新建问卷</source>
        <translation>新建问卷</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>导入问卷</source>
        <translation>导入问卷</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>导出问卷</source>
        <translation>导出问卷</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>暂无问卷，请新建或者导入</source>
        <translation>暂无问卷，请新建或者导入</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>标题</source>
        <translation>标题</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>操作</source>
        <translation>操作</translation>
    </message>
</context>
<context>
    <name>QuestionItem</name>
    <message>
        <location filename="../../../activities/CQSOneQuestionItem.ui" line="+74"/>
        <source>单选</source>
        <translation>单选</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>题目：</source>
        <translation>题目：</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>增加选项</source>
        <translation>增加选项</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>删除选项</source>
        <translation>删除选项</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>正确答案</source>
        <translation>正确答案</translation>
    </message>
</context>
<context>
    <name>SourceMenu</name>
    <message>
        <location filename="../../../scene/SourceMenu.cpp" line="+15"/>
        <source>delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>top</source>
        <translation>置顶</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bottom</source>
        <translation>置底</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Original proportional stretch</source>
        <translation>按原比例拉伸</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
</context>
<context>
    <name>SpeedTestBackupWidget</name>
    <message>
        <location filename="../../../publish/SpeedTestBackupWidget.ui" line="+24"/>
        <source>master</source>
        <translation>主节点组</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>slave</source>
        <translation>备用节点组</translation>
    </message>
</context>
<context>
    <name>StaticsForm</name>
    <message>
        <location filename="../../../activities/CQSStaticsWidget.ui" line="+86"/>
        <source>标题：</source>
        <translation>标题：</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>当前共</source>
        <translation>当前共</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>人参与此问卷</source>
        <translation>人参与此问卷</translation>
    </message>
</context>
<context>
    <name>StaticsQuestionForm</name>
    <message>
        <location filename="../../../activities/CQSStaticsQuestionForm.ui" line="+116"/>
        <source>单选</source>
        <translation>单选</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>[问答题统计信息请登录直播后台导出查看]</source>
        <translation>[问答题统计信息请登录直播后台导出查看]</translation>
    </message>
</context>
<context>
    <name>Template1</name>
    <message>
        <location filename="../../../shell/templates/Template1.ui" line="+9"/>
        <source>Template1</source>
        <translation>布局 1</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>StartRecord</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>开始直播</source>
        <translation>开始直播</translation>
    </message>
</context>
<context>
    <name>Template2</name>
    <message>
        <location filename="../../../shell/templates/Template2.ui" line="+9"/>
        <source>Template2</source>
        <translation>布局 2</translation>
    </message>
    <message>
        <location line="+168"/>
        <source>StartRecord</source>
        <translation>开始录制</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>StartStream</source>
        <translation>开始直播</translation>
    </message>
</context>
<context>
    <name>Template3</name>
    <message>
        <location filename="../../../shell/templates/Template3.ui" line="+9"/>
        <source>Template3</source>
        <translation>布局 3</translation>
    </message>
    <message>
        <location line="+164"/>
        <source>StartRecord</source>
        <translation>开始录制</translation>
    </message>
</context>
<context>
    <name>Template4</name>
    <message>
        <location filename="../../../shell/templates/Template4.ui" line="+9"/>
        <source>Template4</source>
        <translation>布局 4</translation>
    </message>
</context>
<context>
    <name>Template5</name>
    <message>
        <location filename="../../../shell/templates/Template5.ui" line="+9"/>
        <source>Template5</source>
        <translation>布局 5</translation>
    </message>
</context>
<context>
    <name>Template6</name>
    <message>
        <location filename="../../../shell/templates/Template6.ui" line="+9"/>
        <source>Template6</source>
        <translation>布局 6</translation>
    </message>
    <message>
        <location line="+207"/>
        <source>StartRecord</source>
        <translation>开始录制</translation>
    </message>
</context>
<context>
    <name>VelaRunoChatWidgetNew</name>
    <message>
        <location filename="../../../classroom/CChatWidgetNew.ui" line="+15"/>
        <source>Form</source>
        <translation>聊天</translation>
    </message>
    <message>
        <location line="+237"/>
        <source>对</source>
        <translation>对</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>所有人</source>
        <translation>所有人</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>说:</source>
        <translation>说:</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>在此发言</source>
        <translation>在此发言</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>禁止聊天</source>
        <translation>禁止聊天</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;按回车发送&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;按回车发送&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source> 发送 </source>
        <translation> 发送 </translation>
    </message>
</context>
<context>
    <name>VelaRunoDOCObjectView</name>
    <message>
        <location filename="../../../documents/VelaRunoDOCObjectView.cpp" line="+223"/>
        <source>are you sure to delete this picture?</source>
        <translation>确定要删除这张图片吗？</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>are you sure to delete this docment?</source>
        <translation>确定要删除这个文档吗？</translation>
    </message>
</context>
<context>
    <name>VelaRunoDocObjectList</name>
    <message>
        <location filename="../../../documents/VelaRunoDocObjectList.cpp" line="+366"/>
        <source>remove doc is time out, agin</source>
        <translation>删除文档超时，请重试</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>remove doc is not ok2</source>
        <translation>删除文档失败：无法识别服务器的回答</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>remove doc is not ok1</source>
        <translation>删除文档失败：服务器拒绝了删除</translation>
    </message>
</context>
<context>
    <name>VelaRunoDocTableView</name>
    <message>
        <location filename="../../../documents/VelaRunoDocTableView.cpp" line="+237"/>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Files (*.pdf *.docx *.doc *.ppt *.pptx *.png *.jpg *.jpeg *.bmp)</source>
        <translation>文件 (*.pdf *.docx *.doc *.ppt *.pptx *.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>file size more then 5MB, please select again</source>
        <translation>图片大小超过5MB，请重新选择</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+5"/>
        <source>图片格式错误，请检查!</source>
        <translation>图片格式错误，请检查!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>file size more then 100M, please select again</source>
        <translation>文件大小超过100MB，请重新选择</translation>
    </message>
</context>
<context>
    <name>VelaRunoExpression</name>
    <message>
        <location filename="../../../classroom/CExpression.ui" line="+15"/>
        <source>Form</source>
        <translation>表情</translation>
    </message>
</context>
<context>
    <name>VelaRunoFlashWidget</name>
    <message>
        <location filename="../../../cohost/VelaRunoFlashWidget.ui" line="+12"/>
        <source>VelaRunoFlashWidget</source>
        <translation>连麦申请</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>当前有</source>
        <translation>当前有</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>人申请连麦</source>
        <translation>人申请连麦</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>当前未开启观众连麦互动</source>
        <translation>当前未开启观众连麦互动</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>开启连麦</source>
        <translation>开启连麦</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>请检查您的音频设备</source>
        <translation>请检查您的音频设备</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineAnswerWidget</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineAnswerWidget.ui" line="+9"/>
        <source>Form</source>
        <translation>回答</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineAnswerWidget.cpp" line="+41"/>
        <source>(Private) </source>
        <translation>（私密）</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> answer: </source>
        <translation> 回答：</translation>
    </message>
    <message>
        <location line="+0"/>
        <source> answer </source>
        <translation> 回答：</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineList</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineList.cpp" line="+186"/>
        <source>person</source>
        <translation>人</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineList.ui" line="+87"/>
        <source>当前在线 </source>
        <translation>当前在线 </translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../../classroom/VelaRunoOnlineList.cpp" line="+0"/>
        <source>人</source>
        <translation>人</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>lineNum</source>
        <translation>基数设置</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>由于人数过多只显示主讲
其余不显示</source>
        <translation>由于人数过多只显示主讲
其余不显示</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineList.cpp" line="+10"/>
        <source>onlineNum</source>
        <translation>在线人数基数</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineListWidget</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineListWidget.cpp" line="+58"/>
        <source>[Teacher]</source>
        <translation>[老师]</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>[host]</source>
        <translation>[主持人]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>[Assistant]</source>
        <translation>[助教]</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>If you sure[</source>
        <translation>确定要将[</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>]take out this room?</source>
        <translation>]踢出房间吗？</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineNameList</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineNameList.ui" line="+81"/>
        <source>踢出</source>
        <translation>踢出</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>私聊</source>
        <translation>私聊</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineNameList.cpp" line="+32"/>
        <location line="+26"/>
        <source>Gag</source>
        <translation>禁言</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Gaging</source>
        <translation>禁言中</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No Gag</source>
        <translation>解除禁言</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineQuestionAnswer</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionAnswer.ui" line="+15"/>
        <source>Form</source>
        <translation>问答</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>当前共有 </source>
        <translation>当前共有 </translation>
    </message>
    <message>
        <location line="+14"/>
        <source> 个问题</source>
        <translation> 个问题</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>禁止问答</source>
        <translation>禁止问答</translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionAnswer.cpp" line="+128"/>
        <location line="+10"/>
        <source>allow qa</source>
        <translation>允许问答</translation>
    </message>
    <message>
        <location line="-7"/>
        <location line="+7"/>
        <source>silence qa</source>
        <translation>禁止问答</translation>
    </message>
</context>
<context>
    <name>VelaRunoOnlineQuestionWidget</name>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionWidget.ui" line="+21"/>
        <source>Form</source>
        <translation>问题</translation>
    </message>
    <message>
        <location line="+81"/>
        <location filename="../../../classroom/VelaRunoOnlineQuestionWidget.cpp" line="+239"/>
        <location line="+80"/>
        <source>回复</source>
        <translation>回复</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>私聊</source>
        <translation>私聊</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>发布</source>
        <translation>发布</translation>
    </message>
    <message>
        <location line="+207"/>
        <source>仅提问者可见</source>
        <translation>仅提问者可见</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;按回车键发送&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;按回车键发送&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+16"/>
        <source> 发送 </source>
        <translation> 发送 </translation>
    </message>
    <message>
        <location filename="../../../classroom/VelaRunoOnlineQuestionWidget.cpp" line="-220"/>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <location line="+111"/>
        <source>already publish</source>
        <translation>已发布</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+36"/>
        <source>The current live is over, can not answer the question</source>
        <translation>当前未在直播，直播中才能回答问题</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Reply</source>
        <translation>回复</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Maximum 300 characters</source>
        <translation>最多300个字</translation>
    </message>
</context>
<context>
    <name>VelaRunoPagesButton</name>
    <message>
        <location filename="../../../documents/VelaRunoPagesButton.cpp" line="+148"/>
        <source>白板%1</source>
        <translation>白板%1</translation>
    </message>
</context>
<context>
    <name>VelaRunoVideoOnlinelistWidget</name>
    <message>
        <location filename="../../../cohost/VelaRunoVideoOnlinelistWidget.ui" line="+26"/>
        <source>VelaRunoVideoOnlinelistWidget</source>
        <translation>连麦人员</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>观众的名字</source>
        <translation>观众的名字</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>接通</source>
        <translation>接通</translation>
    </message>
</context>
<context>
    <name>VelaRunoWhiteBoardDocObject</name>
    <message>
        <location filename="../../../documents/VelaRunoWhiteBoardDocObject.cpp" line="+29"/>
        <source>白板</source>
        <translation>白板</translation>
    </message>
</context>
<context>
    <name>VisibilityItemWidget</name>
    <message>
        <location filename="../../../scene/VisibilityItemWidget.cpp" line="+164"/>
        <source>ConfirmRemove.Text</source>
        <translation>确定要删除“$1”吗？</translation>
    </message>
</context>
<context>
    <name>Widget</name>
    <message>
        <location filename="../../../shell/LoginWidget.ui" line="+26"/>
        <source>VelaLive</source>
        <translation>VelaLive 登录</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>版本号</source>
        <translation>版本号</translation>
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
        <translation>登录</translation>
    </message>
    <message>
        <location line="+94"/>
        <source>正在登录</source>
        <translation>正在登录</translation>
    </message>
</context>
<context>
    <name>desktopShareWidget</name>
    <message>
        <location filename="../../../scene/desktopShareWidget.ui" line="+100"/>
        <source>桌面共享中...</source>
        <translation>桌面共享中...</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>停止共享</source>
        <translation>停止共享</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>显示客户端</source>
        <translation>显示客户端</translation>
    </message>
    <message>
        <location filename="../../../scene/desktopShareWidget.cpp" line="+77"/>
        <source>stop share</source>
        <translation>停止共享</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>hide mainwindow</source>
        <translation>隐藏客户端</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>show mainwindow</source>
        <translation>显示客户端</translation>
    </message>
</context>
<context>
    <name>mediaPlayWidget</name>
    <message>
        <location filename="../../../scene/mediaPlayWidget.ui" line="+114"/>
        <source>文件不存在</source>
        <translation>文件不存在</translation>
    </message>
</context>
<context>
    <name>sourceManagerWidget</name>
    <message>
        <location filename="../../../scene/sourceManagerWidget.ui" line="+37"/>
        <source>直播场景</source>
        <translation>直播场景</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>摄像头</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>屏幕共享</source>
        <translation>屏幕共享</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>多媒体</source>
        <translation>多媒体</translation>
    </message>
    <message>
        <location filename="../../../scene/sourceManagerWidget.cpp" line="+59"/>
        <source>allWinShare</source>
        <translation>全屏共享</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>areaShare</source>
        <translation>区域共享</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>windowShare</source>
        <translation>窗口共享</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>midea</source>
        <translation>多媒体</translation>
    </message>
    <message>
        <location line="+87"/>
        <location line="+8"/>
        <source>camara</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Window capture is not available here.</source>
        <translation>此处无法使用窗口捕获。</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This source cannot be added here.</source>
        <translation>此处无法添加该来源。</translation>
    </message>
</context>
<context>
    <name>speedTestWidget</name>
    <message>
        <location filename="../../../publish/speedTestWidget.ui" line="+42"/>
        <source>服务器位置</source>
        <translation>服务器位置</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>连接耗时</source>
        <translation>连接耗时</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>带宽</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>网络稳定性</source>
        <translation>网络稳定性</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>综合评分</source>
        <translation>综合评分</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>是否推荐</source>
        <translation>是否推荐</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&lt;p&gt;注意：&lt;/p&gt;&lt;p&gt;请优先使用主节点组，主节点组线路不可用的情况下，再选择备用节点组。&lt;/p&gt;</source>
        <translation>&lt;p&gt;注意：&lt;/p&gt;&lt;p&gt;请优先使用主节点组，主节点组线路不可用的情况下，再选择备用节点组。&lt;/p&gt;</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>自动测速</source>
        <translation>自动测速</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>请检查您的网络</source>
        <translation>请检查您的网络</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <location filename="../../../publish/speedTestWidget.cpp" line="+43"/>
        <source>select node</source>
        <translation>选择节点</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>auto test</source>
        <translation>自动测速</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>on test</source>
        <translation>测速中</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>not recommend</source>
        <translation>不推荐</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>recommend</source>
        <translation>推荐</translation>
    </message>
</context>
<context>
    <name>titleItem</name>
    <message>
        <location filename="../../../activities/CQSOneTitleItem.ui" line="+83"/>
        <source>发布</source>
        <translation>发布</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>编辑</source>
        <translation>编辑</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>预览</source>
        <translation>预览</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>终止</source>
        <translation>终止</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>统计</source>
        <translation>统计</translation>
    </message>
</context>
<context>
    <name>updateWidget</name>
    <message>
        <location filename="../../../shell/updateWidget.ui" line="+26"/>
        <source>更新检测</source>
        <translation>更新检测</translation>
    </message>
    <message>
        <location line="+108"/>
        <source>正在准备中...</source>
        <translation>正在准备中...</translation>
    </message>
    <message>
        <location line="+43"/>
        <source> 总体进度：</source>
        <translation> 总体进度：</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>正在下载：</source>
        <translation>正在下载：</translation>
    </message>
</context>
</TS>
