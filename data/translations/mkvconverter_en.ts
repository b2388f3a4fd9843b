<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Window</name>
    <message>
        <source>确认所有转换停止后关闭窗体!<byte value="xd"/>
请停止所有转换中的任务然后重试.</source>
        <translation>Close the window once every conversion has stopped!<byte value="xd"/>
Please stop the running conversions and try again.</translation>
    </message>
    <message>
        <source>路径不存在或发生错误!</source>
        <translation>The folder does not exist or cannot be used!</translation>
    </message>
    <message>
        <source>选择转换方案</source>
        <translation>Choose a profile</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>打开输出文件目录</source>
        <translation>Open the output folder</translation>
    </message>
    <message>
        <source>系统操作日志</source>
        <translation>Operation log</translation>
    </message>
    <message>
        <source>选择转换方案:</source>
        <translation>Profile:</translation>
    </message>
    <message>
        <source>输出文件目录:</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <source>请为媒体文件选择转换方案</source>
        <translation>Choose a profile for the file</translation>
    </message>
    <message>
        <source>非常感谢您使用Brevolt系列视频转换软件!</source>
        <translation>Thank you for using Brevolt video converters!</translation>
    </message>
    <message>
        <source>小提示：按住[Ctrl]或[Shift]可同时选中多个文件进行批量设置和转换</source>
        <translation>Tip: hold [Ctrl] or [Shift] to select several files and set up and convert them together</translation>
    </message>
    <message>
        <source>编辑特效</source>
        <translation>Edit effects</translation>
    </message>
    <message>
        <source>点击查看媒体信息</source>
        <translation>Click for media information</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>[未知]</source>
        <translation>[unknown]</translation>
    </message>
    <message>
        <source>请选择转换方案</source>
        <translation>Choose a profile</translation>
    </message>
    <message>
        <source>未转换</source>
        <translation>Not converted</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>转换完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>转换中...</source>
        <translation>Converting...</translation>
    </message>
    <message>
        <source>暂停中</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>已终止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>正在终止...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>发生错误!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>%p%  剩余 </source>
        <translation>%p%  left </translation>
    </message>
    <message>
        <source>查看特效</source>
        <translation>View effects</translation>
    </message>
    <message>
        <source> 预览</source>
        <translation> Preview</translation>
    </message>
    <message>
        <source>文件名称</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>总计时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>转换方案</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>输出大小</source>
        <translation>Output size</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>已添加 %1 个文件 (共 %2 个)</source>
        <translation>Added %1 files (of %2)</translation>
    </message>
    <message>
        <source> 正在添加文件 %1 / %2 ...</source>
        <translation> Adding file %1 / %2 ...</translation>
    </message>
    <message>
        <source>转换中的任务尚未结束,请稍后再试</source>
        <translation>Conversions are still ending; please try again shortly</translation>
    </message>
    <message>
        <source>全部任务已结束: %1 个文件转换完成, %2 个失败, %3 个已终止</source>
        <translation>All tasks ended: %1 converted, %2 failed, %3 stopped</translation>
    </message>
    <message>
        <source>添加文件(s)</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>移除所选项</source>
        <translation>Remove the selected files</translation>
    </message>
    <message>
        <source>开始转换所选项</source>
        <translation>Convert the selected files</translation>
    </message>
    <message>
        <source>暂停转换</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止转换</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>编辑影片效果</source>
        <translation>Edit video effects</translation>
    </message>
    <message>
        <source>影片效果</source>
        <translation>Video effects</translation>
    </message>
    <message>
        <source>确定要停止所有转换中的任务吗?</source>
        <translation>Stop all running conversions?</translation>
    </message>
    <message>
        <source>   文件(&amp;F)   </source>
        <translation>   &amp;File   </translation>
    </message>
    <message>
        <source>添加文件...</source>
        <translation>Add files...</translation>
    </message>
    <message>
        <source>添加文件目录...</source>
        <translation>Add folder...</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>   编辑(&amp;E)   </source>
        <translation>   &amp;Edit   </translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>选择所有项目</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>取消全部选择</source>
        <translation>Select none</translation>
    </message>
    <message>
        <source>媒体剪辑</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>   转换(&amp;C)   </source>
        <translation>   &amp;Convert   </translation>
    </message>
    <message>
        <source>开始转换所选项目</source>
        <translation>Convert the selected files</translation>
    </message>
    <message>
        <source>   帮助(&amp;H)   </source>
        <translation>   &amp;Help   </translation>
    </message>
    <message>
        <source>在线帮助</source>
        <translation>Online help</translation>
    </message>
    <message>
        <source>客户反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>BrevoltMKV视频转换器1.2.1</source>
        <translation>Brevolt MKV Video Converter 1.2.1</translation>
    </message>
    <message>
        <source>转换分类</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>上一项</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一项</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>媒体文件信息</source>
        <translation>Media information</translation>
    </message>
    <message>
        <source>暂无信息</source>
        <translation>No information</translation>
    </message>
    <message>
        <source>详细转换参数设置</source>
        <translation>Detailed settings</translation>
    </message>
    <message>
        <source> 一般设置</source>
        <translation> General</translation>
    </message>
    <message>
        <source> 视频设置</source>
        <translation> Video</translation>
    </message>
    <message>
        <source> 音频设置</source>
        <translation> Audio</translation>
    </message>
    <message>
        <source> 标签数据设置</source>
        <translation> Tags</translation>
    </message>
    <message>
        <source>音频编码器:</source>
        <translation>Audio codec:</translation>
    </message>
    <message>
        <source>采样率:</source>
        <translation>Sample rate:</translation>
    </message>
    <message>
        <source>码率:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>声道:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>音量:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>文件扩展名:</source>
        <translation>Extension:</translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>视频编码器:</source>
        <translation>Video codec:</translation>
    </message>
    <message>
        <source>视频分辨率:</source>
        <translation>Frame size:</translation>
    </message>
    <message>
        <source>比特率:</source>
        <translation>Bitrate:</translation>
    </message>
    <message>
        <source>帧率:</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>缩放模式:</source>
        <translation>Scaling:</translation>
    </message>
    <message>
        <source>宽高比:</source>
        <translation>Aspect ratio:</translation>
    </message>
    <message>
        <source>未选择方案</source>
        <translation>No profile chosen</translation>
    </message>
    <message>
        <source>高(输出文件大)</source>
        <translation>High (larger file)</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>低(输出文件小)</source>
        <translation>Low (smaller file)</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>快速参数设置</source>
        <translation>Quick settings</translation>
    </message>
    <message>
        <source>详细 &gt;&gt;</source>
        <translation>More &gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt; 详细</source>
        <translation>&lt;&lt; Less</translation>
    </message>
    <message>
        <source>当前选择的转换方案</source>
        <translation>Current profile</translation>
    </message>
    <message>
        <source>显示比例:</source>
        <translation>Aspect:</translation>
    </message>
    <message>
        <source>屏幕大小:</source>
        <translation>Screen size:</translation>
    </message>
    <message>
        <source>视频质量:</source>
        <translation>Video quality:</translation>
    </message>
    <message>
        <source>音频质量:</source>
        <translation>Audio quality:</translation>
    </message>
</context>
</TS>
